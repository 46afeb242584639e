/*
 * Holds the fixed usage and help texts and prints them line by line, after which the process ends.
 * show_usage picks one of the two texts by its kind, while show_long_help prints the switch help
 * and adds a line built from the option table for each long option. A new long option therefore
 * shows up by itself, but a changed switch needs its text edited here.
 */
#include "run/help_text.h"

#include <span>
#include <string_view>

namespace {

// The rows carry no line ends, since write_lines adds them. The array takes its size from its
// rows, so a row can be added without changing a count.
constexpr std::string_view kUsageText[] = {
    "Usage: CAIRNLOG [logfile] [-switches ...]",
    "   or: CAIRNLOG HELP  for more help",
};

// The descriptions are aligned by hand to start after 30 characters, the value of kHelpTextColumn,
// which long_option_help_line uses to line up its own. Moving the column here means changing that
// constant too. The empty row prints as a blank line.
constexpr std::string_view kHelpText[] = {
    "Usage:CAIRNLog [Logfile] [-a<AreasFile>] [-dc|n] [-f<?>] [-h] [-i<HistoryFile>]",
    "             [-k] [-l<HistoryFile>] [-m<MsgDir>] [-n[<p|d|i|n|0]>]",
    "             [-o<OutputFile>] [-q] [-r[<dnrtzx>]] [-s[<n|a|d|i|0>]]",
    "             [-ufrom_name] [-w] [-xto_name] [-z#] [-t...]",
    "  <LogFile> ................. Log file. default is CAIRN.LOG. wildcards ok.",
    "  -a<AreasFile> ............. EchoMail control file; default is 'Areas.Bbs'",
    "                              wildcards ok.",
    "  -d<c|n> ................... Dupe report sort order",
    "  -f? ....................... Filler character for reports; default is space.",
    "  -h ........................ This help display.",
    "  -i<HistoryFile> ........... Input data from history database. wildcards ok.",
    "  -k ........................ Delete CAIRN log file(s) after processing.",
    "  -l<HistoryFile> ........... Write data to history database.",
    "  -m<MessageDirectory> ...... Create report as a series of messages.",
    "  -n<p|d|i|n|o|0> ........... Network statistics sorting criteria:",
    "                              p ..... by packet size (default).",
    "                              d ..... by duplicate messages.",
    "                              i ..... by inbound echomailmessages.",
    "                              n ..... by net address.",
    "                              i ..... by outbound echomail messages.",
    "                              0 ..... Don't sort at all.",
    "  -o<OutputFile> ............ Output file, default is 'CAIRNlog.Rpt'.",
    "  -q ........................ For debugging.",
    "  -r<dnrtzx> ................ Type of statistics report (default: all on):",
    "                              d ..... Duplicate only report.",
    "                              n ..... Network distribution report.",
    "                              r ..... Runtime summary report.",
    "                              t ..... Traffic report",
    "                              z ..... Zero traffic report",
    "                              a ..... All reports",
    "                              x ..... No reports",
    "  -s<n|a|d|i|0> ............. EchoMail area traffic sorting criteria:",
    "                              n ..... by area name (default).",
    "                              a ..... by daily average.",
    "                              d ..... by duplicate messages.",
    "                              i ..... by inbound messages.",
    "                              0 ..... Don't sort at all.",
    "  -t<variable title data> ... Rest of command line is used in report header.",
    "  -u<your_name_here>          Up to 35 chars to use in msg from field",
    "  -w ........................ Report outbound message count on net report.",
    "  -x<destination_name_here>   Up to 35 chars to use in msg to field",
    "  -z# ....................... Treat traffic at or below this as zero",
    "",
    "Example: CAIRNLog CAIRN.Log -aO:\\Areas.Bbs -l -mC:\\Msg\\Coord -rtn -sn -f. -tTitle Line",
};

void write_lines(Console& console, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    console_write(console, line);
    console_write(console, "\n");
  }
}

}  // namespace

void show_usage(Console& console, int kind, int status) {
  // Asked for, the help text is shown as it is, quiet or not.
  if (kind == 2) console.quiet = false;
  // Any kind other than 1 prints the help text, but only kind 2 also lifts quiet.
  if (kind == 1)
    write_lines(console, kUsageText);
  else
    write_lines(console, kHelpText);
  finish(console, status);
}

// For "  --name=VALUE" the line is 14 characters, 15 with the space; 14 dots bring it to 29 and
// the last space to 30, where the help begins. A name and value that already fill 28 characters or
// more get no dots, and their help starts further right.
std::string long_option_help_line(const Option& option) {
  std::string line = "  --" + std::string(option.name);
  if (option.form == ValueForm::required) line += "=" + std::string(option.value_name);
  // Dots up to the column where the -h text's descriptions begin.
  line += ' ';
  while (line.size() < kHelpTextColumn - 1) line += '.';
  line += ' ';
  line += option.help;
  line += '\n';
  return line;
}

void show_long_help(Console& console) {
  // Quiet is lifted before the first line, as show_usage does for kind 2, so that help asked for
  // is shown even with quiet set.
  console.quiet = false;
  write_lines(console, kHelpText);
  console_write(console, "\nLong options:\n");
  // Each line already ends in a line break, so it is written directly and not through write_lines,
  // which would add a second one.
  for (const Option& option : long_options()) console_write(console, long_option_help_line(option));
  finish(console, 0);
}
