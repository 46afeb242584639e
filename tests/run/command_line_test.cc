/*
 * Checks how command line words become run settings, what is told on the console, and which words
 * end the run at once. Cases that let the run go on call the parser directly and compare just the
 * settings that differ from the defaults, so an unexpected change fails as surely as a missing
 * one. Cases that end the run go through the real binary, where the exit status and the complete
 * output can be compared.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/path.h"
#include "test_support.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Puts "|" between the texts, so {"A", "-"} gives "A|-". The separator depends on the output so
// far being non-empty, so an empty text at the front leaves no trace.
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : "|") + t;
  return out;
}

// Turns the settings into text by name, so that a failed comparison shows which setting differs. A
// setting that is not entered here is invisible to the tests below, even if a switch changes it by
// mistake.
Fields fields_of(const RunSettings& s) {
  // Going through long long keeps large unsigned values positive, such as the threshold
  // 4294967295.
  auto n = [](long long v) { return std::to_string(v); };
  return {
      {"debug_level", n(s.debug_level)},
      {"write_report_file", n(s.write_report_file)},
      {"report_file", s.report_file},
      {"message_mode", n(s.message_mode)},
      {"message_dir", s.message_dir},
      {"from_name", s.from_name},
      {"to_name", s.to_name},
      {"title", s.title},
      {"filler", std::string(1, s.filler)},
      {"areas_file", s.areas_file},
      {"log_file", s.log_file},
      {"log_file_given", n(s.log_file_given)},
      {"delete_logs", n(s.delete_logs)},
      {"history_in", s.history_in},
      {"read_history", n(s.read_history)},
      {"history_out", s.history_out},
      {"write_history", n(s.write_history)},
      {"area_sort", std::string(1, s.area_sort)},
      {"dupe_sort", std::string(1, s.dupe_sort)},
      {"net_sort", std::string(1, s.net_sort)},
      {"report_runtime", n(s.report_runtime)},
      {"report_network", n(s.report_network)},
      {"report_dupes", n(s.report_dupes)},
      {"report_traffic", n(s.report_traffic)},
      {"report_zero", n(s.report_zero)},
      {"show_outbound", n(s.show_outbound)},
      {"zero_threshold", n(s.zero_threshold)},
      {"log_patterns", joined(s.log_patterns)},
  };
}

// The settings that differ from the defaults of a command line that names
// no output (the report file is written).
Fields changed(const RunSettings& s) {
  Fields defaults = fields_of(RunSettings{});
  // Because of this baseline, a plain -o shows no change, a second -o shows "2", and -m without -o
  // shows "0".
  defaults["write_report_file"] = "1";
  Fields out;
  for (const auto& [k, v] : fields_of(s))
    if (defaults[k] != v) out[k] = v;
  return out;
}

std::string replace_dir(std::string text, const std::string& dir) {
  // Replaces the first "$DIR" until none is left. The folder name must not contain "$DIR" itself,
  // or the loop would never end.
  for (size_t at; (at = text.find("$DIR")) != std::string::npos;) text.replace(at, 4, dir);
  return text;
}

// The changes list must be complete: a setting left out of it is expected to keep its default.
struct ParseCase {
  std::vector<std::string> args;  // "$DIR": a folder holding cairn.log, as a relative path
  Fields changes;
  std::string console;
};

// A separate value is taken as it comes, so "-a" followed by "-q" names the areas file "-Q", while
// a final "-a" changes nothing. After -t the rest of the line is title, switches included, joined
// by spaces and cut at 255 characters. Of several sort switches the last with a letter counts:
// "-nd" and then "-n" stays at D. Unknown switches are reported and reading goes on.
TEST(ReadCommandLine, SwitchesAndArguments) {
  ScopedTempDir temp;
  // The file is there in lower case while the expected settings hold upper-case names, so finding
  // it must not depend on letter case.
  write_file(temp.file("cairn.log"), "");
  // One case uses the absolute path instead: its leading slash must not turn it into a switch,
  // although "/K" is one.
  const std::string relative = std::filesystem::relative(temp.path).string();
  // Has 39 characters; a name is cut to 35 and its underscores become spaces, so it ends in "EF".
  const std::string name40 = "Abcdefghij_klmnopqrst_uvwxyzABCD_EFGHIJ";
  // The -z cases follow a signed 16-bit number widened to an unsigned 32-bit one: 70000 - 65536
  // gives 4464, -1 gives 4294967295, and 32768 becomes -32768 and then 4294934528. Text without
  // digits gives 0. Letters after -r count up from zero and x clears them, so "-rxd" keeps the
  // duplicates report and "-rdx" keeps none. "-rtNt" counts traffic twice and switches off what it
  // does not name. The log file setting takes the first pattern, and log_file_given is the number
  // of patterns, 3 in the second case.
  const ParseCase cases[] = {
      {{"$DIR/C*.log"}, {{"log_file", ascii_upper(relative) + "/C*.LOG"}, {"log_file_given", "1"},
        {"log_patterns", ascii_upper(relative) + "/C*.LOG"}}, ""},
      {{"-q", "$DIR/cairn.log", "-", "$DIR/C*"},
       {{"debug_level", "1"},
        {"log_file", ascii_upper(relative) + "/CAIRN.LOG"},
        {"log_file_given", "3"},
        {"log_patterns", ascii_upper(relative) + "/CAIRN.LOG|-|" + ascii_upper(relative) + "/C*"}},
       ""},
      {{temp.path + "/cairn.log"},
       {{"log_file", ascii_upper(temp.path) + "/CAIRN.LOG"}, {"log_file_given", "1"},
        {"log_patterns", ascii_upper(temp.path) + "/CAIRN.LOG"}}, ""},
      {{"-a", "o:\\Areas.bbs"}, {{"areas_file", "O:\\AREAS.BBS"}}, ""},
      {{"-Ao:\\Areas.bbs"}, {{"areas_file", "O:\\AREAS.BBS"}}, ""},
      {{"-a", "-q"}, {{"areas_file", "-Q"}}, ""},
      {{"-q", "-a"}, {{"debug_level", "1"}}, ""},
      // -i and -l take no separate value: the next word is a log file pattern.
      {{"-i", "$DIR/cairn.log"},
       {{"read_history", "1"}, {"log_file", ascii_upper(relative) + "/CAIRN.LOG"},
        {"log_file_given", "1"}, {"log_patterns", ascii_upper(relative) + "/CAIRN.LOG"}},
       ""},
      {{"-iold*.dat"}, {{"read_history", "1"}, {"history_in", "old*.dat"}}, ""},
      {{"-lnew.dat"}, {{"write_history", "1"}, {"history_out", "new.dat"}}, ""},
      {{"-rxd"},
       {{"report_runtime", "0"}, {"report_network", "0"}, {"report_traffic", "0"},
        {"report_zero", "0"}},
       ""},
      {{"-rdx"},
       {{"report_runtime", "0"}, {"report_network", "0"}, {"report_dupes", "0"},
        {"report_traffic", "0"}, {"report_zero", "0"}},
       ""},
      {{"-ra"}, {}, "all reports selected\n"},
      {{"-RaA"},
       {{"report_runtime", "2"}, {"report_network", "2"}, {"report_dupes", "2"},
        {"report_traffic", "2"}, {"report_zero", "2"}},
       "all reports selected\nall reports selected\n"},
      {{"-rtNt"},
       {{"report_runtime", "0"}, {"report_dupes", "0"}, {"report_traffic", "2"},
        {"report_zero", "0"}},
       ""},
      {{"-r"}, {}, ""},
      {{"-dcx"}, {{"dupe_sort", "C"}}, ""},
      {{"-dC", "-dn", "-d"}, {}, ""},
      {{"-nt"}, {{"net_sort", "I"}}, ""},
      {{"-nO"}, {{"net_sort", "O"}}, ""},
      {{"-n0"}, {{"net_sort", "0"}}, ""},
      {{"-nd", "-n"}, {{"net_sort", "D"}}, ""},
      {{"-st"}, {{"area_sort", "I"}}, "T has been replaced by I. accepted as I.\n"},
      {{"-sA"}, {{"area_sort", "A"}}, ""},
      {{"-s0", "-s"}, {{"area_sort", "0"}}, ""},
      {{"-f."}, {{"filler", "."}}, ""},
      {{"-f"}, {}, "-f switch requires exactly one character [-f.]\n"},
      {{"-f.."}, {}, "-f switch requires exactly one character [-f.]\n"},
      {{"-uSys_Op"}, {{"from_name", "Sys Op"}}, ""},
      {{"-u", name40}, {{"from_name", "Abcdefghij klmnopqrst uvwxyzABCD EF"}}, ""},
      {{"-xThe_Hub"}, {{"to_name", "The Hub"}}, ""},
      {{"-x", "Zone_Coordinator"}, {{"to_name", "Zone Coordinator"}}, ""},
      {{"-u"}, {}, ""},
      {{"-x"}, {}, ""},
      {{"-t"}, {}, ""},
      {{"-tTitle", "Line"}, {{"title", "Title Line"}}, ""},
      {{"-q", "-t", "-q", "nothing", "-k"}, {{"debug_level", "1"}, {"title", "-q nothing -k"}}, ""},
      {{"-tOnly"}, {{"title", "Only"}}, ""},
      {{"-t", std::string(300, 'T')}, {{"title", std::string(255, 'T')}}, ""},
      {{"-z"}, {}, ""},
      {{"-z5"}, {{"zero_threshold", "5"}}, ""},
      {{"-z-1"}, {{"zero_threshold", "4294967295"}}, ""},
      {{"-z70000"}, {{"zero_threshold", "4464"}}, ""},
      {{"-z +32768x"}, {{"zero_threshold", "4294934528"}}, ""},
      {{"-z32767", "-zabc"}, {}, ""},
      {{"-q", "-Q", "-qq"}, {{"debug_level", "3"}}, ""},
      {{"/K", "-w"}, {{"delete_logs", "1"}, {"show_outbound", "1"}}, ""},
      {{"-o", "out.rpt", "-oSecond.rpt"},
       {{"write_report_file", "2"}, {"report_file", "SECOND.RPT"}}, ""},
      {{"-o"}, {}, ""},
      {{"-m", "./msgs"},
       {{"message_mode", "1"}, {"message_dir", "./MSGS"}, {"write_report_file", "0"}}, ""},
      {{"-mC:\\Msg\\Coord"},
       {{"message_mode", "1"}, {"message_dir", "C:\\MSG\\COORD"}, {"write_report_file", "0"}},
       ""},
      {{"-m  c:\\msg\\"},
       {{"message_mode", "1"}, {"message_dir", "C:\\MSG\\"}, {"write_report_file", "0"}}, ""},
      {{"-m"}, {{"message_mode", "1"}, {"write_report_file", "0"}}, ""},
      {{"/", "-b", "/1x"}, {},
       "unknown command line switch: /\n"
       "unknown command line switch: -b\nunknown command line switch: /1x\n"},
  };
  for (const ParseCase& c : cases) {
    // The first word stands for the program name, which argv holds at index 0.
    std::vector<std::string> args{"cairnlog"};
    for (const std::string& a : c.args) args.push_back(replace_dir(a, relative));
    SCOPED_TRACE(args.size() > 1 ? args[1] : "");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args has to be filled before this loop and
    // must not change until the line has been read.
    for (const std::string& a : args) argv.push_back(a.c_str());
    CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data(), 0);
    std::string out;
    Console console{stdout, &out};
    // Reading and telling are separate steps: the messages found while reading travel in the
    // result and are put out here, into the string.
    tell_command_line(console, line);
    EXPECT_EQ(changed(line.settings), c.changes);
    EXPECT_EQ(out, replace_dir(c.console, relative));
  }
}

// The result is the position counted from 1, or -1 for no match. "h" finds the third word and is
// not taken as a short form of "help", and an empty text matches nothing.
TEST(FindKeyword, SameLengthAndLettersWithoutCase) {
  const std::string_view words[] = {"help", "?", "H"};
  EXPECT_EQ(find_keyword("HeLP", words), 1);
  EXPECT_EQ(find_keyword("?", words), 2);
  EXPECT_EQ(find_keyword("h", words), 3);
  EXPECT_EQ(find_keyword("hel", words), -1);
  EXPECT_EQ(find_keyword("helpme", words), -1);
  EXPECT_EQ(find_keyword("", words), -1);
}

const char* const kBanner =
    "CAIRNLog v1.0 of Jan 17 1994 -- statistics for CAIRN echomail processor logs\n\n";
// Shown without arguments, and again after the message about a wrong report or sort letter.
const char* const kUsage =
    "Usage: CAIRNLOG [logfile] [-switches ...]\n"
    "   or: CAIRNLOG HELP  for more help\n";
// Compared with the output of the binary character by character, so a change to the help text,
// spacing included, has to be made in both places. The text starts right after the opening
// parenthesis, without a line break in front.
const char* const kHelp = R"(Usage:CAIRNLog [Logfile] [-a<AreasFile>] [-dc|n] [-f<?>] [-h] [-i<HistoryFile>]
             [-k] [-l<HistoryFile>] [-m<MsgDir>] [-n[<p|d|i|n|0]>]
             [-o<OutputFile>] [-q] [-r[<dnrtzx>]] [-s[<n|a|d|i|0>]]
             [-ufrom_name] [-w] [-xto_name] [-z#] [-t...]
  <LogFile> ................. Log file. default is CAIRN.LOG. wildcards ok.
  -a<AreasFile> ............. EchoMail control file; default is 'Areas.Bbs'
                              wildcards ok.
  -d<c|n> ................... Dupe report sort order
  -f? ....................... Filler character for reports; default is space.
  -h ........................ This help display.
  -i<HistoryFile> ........... Input data from history database. wildcards ok.
  -k ........................ Delete CAIRN log file(s) after processing.
  -l<HistoryFile> ........... Write data to history database.
  -m<MessageDirectory> ...... Create report as a series of messages.
  -n<p|d|i|n|o|0> ........... Network statistics sorting criteria:
                              p ..... by packet size (default).
                              d ..... by duplicate messages.
                              i ..... by inbound echomailmessages.
                              n ..... by net address.
                              i ..... by outbound echomail messages.
                              0 ..... Don't sort at all.
  -o<OutputFile> ............ Output file, default is 'CAIRNlog.Rpt'.
  -q ........................ For debugging.
  -r<dnrtzx> ................ Type of statistics report (default: all on):
                              d ..... Duplicate only report.
                              n ..... Network distribution report.
                              r ..... Runtime summary report.
                              t ..... Traffic report
                              z ..... Zero traffic report
                              a ..... All reports
                              x ..... No reports
  -s<n|a|d|i|0> ............. EchoMail area traffic sorting criteria:
                              n ..... by area name (default).
                              a ..... by daily average.
                              d ..... by duplicate messages.
                              i ..... by inbound messages.
                              0 ..... Don't sort at all.
  -t<variable title data> ... Rest of command line is used in report header.
  -u<your_name_here>          Up to 35 chars to use in msg from field
  -w ........................ Report outbound message count on net report.
  -x<destination_name_here>   Up to 35 chars to use in msg to field
  -z# ....................... Treat traffic at or below this as zero

Example: CAIRNLog CAIRN.Log -aO:\Areas.Bbs -l -mC:\Msg\Coord -rtn -sn -f. -tTitle Line
)";

// Status 0 stands for help or usage, 1 for a file or path that cannot be used, and 2 for a letter
// that a report or sort switch does not accept.
struct EndingCase {
  std::vector<std::string> args;
  int status;
  std::string console;  // after the banner
};

// The first word that ends the run decides. "-sx" before "-h" gives status 2 and no help, while
// "-f.." is merely reported, so the "-h" after it still shows the help. "-rdaq" has already told
// that all reports are selected when q ends it. A missing log file ends the run before a later
// "-sx" is looked at.
TEST(ReadCommandLine, EndsTheRunWithTextAndStatus) {
  ScopedTempDir dir;
  // Longer than the 4096 bytes Linux allows for a path. The areas file is named in upper case in
  // the message, the history file as it was typed.
  const std::string long_path(5000, 'p');
  const EndingCase cases[] = {
      {{}, 0, kUsage},
      {{"help"}, 0, kHelp},
      {{"HELP"}, 0, kHelp},
      {{"?"}, 0, kHelp},
      {{"h"}, 0, kHelp},
      {{"-q", "Help"}, 0, kHelp},
      {{"-h"}, 0, kHelp},
      {{"-H"}, 0, kHelp},
      {{"/h"}, 0, kHelp},
      {{"-?"}, 0, kHelp},
      {{"/?"}, 0, kHelp},
      {{"-help", "-q"}, 0, kHelp},
      {{"-f..", "-h"}, 0, std::string("-f switch requires exactly one character [-f.]\n") + kHelp},
      {{"-dx"}, 2, std::string("Dupe report sort order must be C|N\n") + kUsage},
      {{"-nz"}, 2, std::string("Network traffic sort order must be D|I|N|O|P|0\n") + kUsage},
      {{"-rdaq"}, 2,
       std::string("all reports selected\nReport selection must be D|N|R|T|Z|A|X\n") + kUsage},
      {{"-sx", "-h"}, 2, std::string("EchoMail area sort order must be A|D|I|N|0\n") + kUsage},
      {{"NoSuch*.LOG"}, 1, "unable to locate file matching (NoSuch*.LOG)\n"},
      // The lines come in the order of the arguments, up to the one that ends the run.
      {{"NoSuch*.LOG", "-ra"}, 1, "unable to locate file matching (NoSuch*.LOG)\n"},
      {{"-ra", "NoSuch*.LOG", "-sx"}, 1,
       "all reports selected\nunable to locate file matching (NoSuch*.LOG)\n"},
      {{"-a" + long_path}, 1, "path too long: " + std::string(5000, 'P') + "\n"},
      {{"-i" + long_path}, 1, "path too long: " + long_path + "\n"},
  };
  for (const EndingCase& c : cases) {
    // Cut to 20 characters so that the 5000-letter paths do not fill the failure text.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0].substr(0, 20));
    BinaryResult r = run_binary(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    // The banner comes first in every one of these cases, errors included.
    EXPECT_EQ(r.output, kBanner + c.console);
  }
}

}  // namespace
