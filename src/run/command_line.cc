#include "run/command_line.h"

#include <cstdint>
#include <string>

#include "log/log_files.h"
#include "platform/dir_search.h"
#include "platform/path.h"
#include "run/log_deletion_stage.h"
#include "run/long_options.h"
#include "stats/text_scan.h"

namespace {

constexpr std::string_view kUsageText[] = {
    "Usage: CAIRNLOG [logfile] [-switches ...]",
    "   or: CAIRNLOG HELP  for more help",
};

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

// Bare arguments that ask for the help text.
constexpr std::string_view kHelpWords[] = {"help", "?", "H"};

// Stores a path-valued setting; a value longer than any path the program
// handles ends the run rather than being cut to a different file name.
void set_path(Console& console, std::string& field, std::string value) {
  if (value.size() > kMaxPathLength) fatal(console, "path too long: %s\n", value.c_str());
  field = std::move(value);
}

// From and to names of messages: the first 35 characters as typed, with
// underscores standing for spaces.
std::string message_name(std::string_view value) {
  std::string name(value.substr(0, std::min(value.size(), kMaxNameLength)));
  for (char& c : name)
    if (c == '_') c = ' ';
  return name;
}

// The message directory in upper case, split into its parts (leading spaces
// skipped) and joined again.
std::string message_directory(std::string_view value) {
  std::string upper = ascii_upper(value);
  std::string_view rest = upper;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return join_path(split_path(rest));
}

// An invalid sort or report letter: its message, the short usage text, and
// status 2, so a job with a mistyped letter never passes for a run.
[[noreturn]] void letter_error(Console& console, const char* message) {
  console_write(console, message);
  show_usage(console, 1, 2);
}

void select_reports(RunState& run, std::string_view letters) {
  RunSettings& s = run.settings;
  Flag* all[] = {&s.report_runtime, &s.report_network, &s.report_dupes, &s.report_traffic,
                 &s.report_zero};
  for (Flag* f : all) *f = 0;
  for (char c : letters) {
    switch (fold_upper(c)) {
      case 'R': ++s.report_runtime; break;
      case 'N': ++s.report_network; break;
      case 'D': ++s.report_dupes; break;
      case 'T': ++s.report_traffic; break;
      case 'Z': ++s.report_zero; break;
      case 'A':
        for (Flag* f : all) ++*f;
        console_info(run.console, "all reports selected\n");
        break;
      case 'X':
        for (Flag* f : all) *f = 0;
        break;
      default:
        letter_error(run.console, "Report selection must be D|N|R|T|Z|A|X\n");
    }
  }
}

// An argument that is no switch and no help word: a log file pattern, or
// "-" for standard input.
void take_log_pattern(RunState& run, const char* argument) {
  std::string_view pattern = argument;
  if (pattern.size() > kMaxPathLength) fatal(run.console, "path too long: %s\n", argument);
  restore_hidden_logs_for(run, argument);
  if (pattern != kStandardInputPattern && find_files(pattern).empty())
    fatal(run.console, "unable to locate file matching (%s)\n", argument);
  RunSettings& s = run.settings;
  if (s.log_patterns.empty()) s.log_file = ascii_upper(pattern);
  s.log_patterns.push_back(ascii_upper(pattern));
  ++s.log_file_given;
}

}  // namespace

static void write_lines(Console& console, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    console_write(console, line);
    console_write(console, "\n");
  }
}

void show_usage(Console& console, int kind, int status) {
  // Asked for, the help text is shown as it is, quiet or not.
  if (kind == 2) console.quiet = false;
  if (kind == 1)
    write_lines(console, kUsageText);
  else
    write_lines(console, kHelpText);
  finish(console, status);
}

void show_long_help(Console& console) {
  console.quiet = false;
  write_lines(console, kHelpText);
  console_write(console, "\nLong options:\n");
  for (const LongOption& option : long_options())
    console_write(console, long_option_help_line(option));
  finish(console, 0);
}

int find_keyword(std::string_view word, std::span<const std::string_view> words) {
  int position = 1;
  for (std::string_view candidate : words) {
    if (candidate.size() == word.size()) {
      bool equal = true;
      for (size_t i = 0; i < word.size() && equal; ++i)
        equal = fold_upper(candidate[i]) == fold_upper(word[i]);
      if (equal) return position;
    }
    ++position;
  }
  return -1;
}

void parse_command_line(RunState& run, int argc, const char* const* argv) {
  Console& console = run.console;
  RunSettings& s = run.settings;
  if (argc < 2) show_usage(console, 1, 0);

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (is_long_option_argument(arg)) {
      i = apply_long_option(run, i, argc, argv);
      continue;
    }
    if (!is_switch_argument(arg)) {
      if (find_keyword(arg, kHelpWords) > 0) show_usage(console, 2, 0);
      take_log_pattern(run, argv[i]);
      continue;
    }

    char letter = arg.size() > 1 ? fold_upper(arg[1]) : '\0';
    std::string_view value = arg.size() > 2 ? arg.substr(2) : std::string_view();
    // The switches with a separate form take the next argument when nothing
    // is attached; false when there is none left.
    auto take_value = [&](std::string_view& v) {
      if (arg.size() > 2) {
        v = value;
        return true;
      }
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    char first = value.empty() ? '\0' : value[0];
    std::string_view v;

    switch (letter) {
      case '?':
      case 'H':
        show_usage(console, 2, 0);
      case 'A':
        if (take_value(v)) set_path(console, s.areas_file, ascii_upper(v));
        break;
      case 'D':
        if (first == '\0') break;
        if (fold_upper(first) == 'C') s.dupe_sort = 'C';
        else if (fold_upper(first) == 'N') s.dupe_sort = 'N';
        else letter_error(console, "Dupe report sort order must be C|N\n");
        break;
      case 'F':
        if (value.size() == 1) s.filler = value[0];
        else console_write(console, "-f switch requires exactly one character [-f.]\n");
        break;
      case 'I':
        ++s.read_history;
        if (!value.empty()) set_path(console, s.history_in, std::string(value));
        break;
      case 'K':
        ++s.delete_logs;
        break;
      case 'L':
        ++s.write_history;
        if (!value.empty()) set_path(console, s.history_out, std::string(value));
        break;
      case 'M':
        ++s.message_mode;
        if (take_value(v)) set_path(console, s.message_dir, message_directory(v));
        break;
      case 'N':
        switch (fold_upper(first)) {
          case '\0': break;
          case 'P': s.net_sort = 'P'; break;
          case 'D': s.net_sort = 'D'; break;
          case 'I':
          case 'T': s.net_sort = 'I'; break;
          case 'N': s.net_sort = 'N'; break;
          case 'O': s.net_sort = 'O'; break;
          case '0': s.net_sort = '0'; break;
          default: letter_error(console, "Network traffic sort order must be D|I|N|O|P|0\n");
        }
        break;
      case 'O':
        ++s.write_report_file;
        if (take_value(v)) set_path(console, s.report_file, ascii_upper(v));
        break;
      case 'Q':
        ++s.debug_level;
        break;
      case 'R':
        if (!value.empty()) select_reports(run, value);
        break;
      case 'S':
        switch (fold_upper(first)) {
          case '\0': break;
          case 'N': s.area_sort = 'N'; break;
          case 'A': s.area_sort = 'A'; break;
          case 'D': s.area_sort = 'D'; break;
          case 'I': s.area_sort = 'I'; break;
          case '0': s.area_sort = '0'; break;
          case 'T':
            console_write(console, "T has been replaced by I. accepted as I.\n");
            s.area_sort = 'I';
            break;
          default: letter_error(console, "EchoMail area sort order must be A|D|I|N|0\n");
        }
        break;
      case 'T': {
        // The rest of the command line, one space between arguments.
        std::string title(value);
        if (!value.empty() && i + 1 < argc) title += ' ';
        for (int j = i + 1; j < argc; ++j) {
          title += argv[j];
          if (j + 1 < argc) title += ' ';
        }
        if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
        s.title = std::move(title);
        i = argc;
        break;
      }
      case 'U':
        if (take_value(v)) s.from_name = message_name(v);
        break;
      case 'W':
        ++s.show_outbound;
        break;
      case 'X':
        if (take_value(v)) s.to_name = message_name(v);
        break;
      case 'Z':
        if (!value.empty()) {
          ScanCursor c = scan_cursor(value);
          uint32_t number = read_signed_decimal(c);
          int16_t reduced = static_cast<int16_t>(static_cast<uint16_t>(number));
          s.zero_threshold = static_cast<uint32_t>(static_cast<int32_t>(reduced));
        }
        break;
      default:
        console_print(console, "unknown command line switch: %s\n", argv[i]);
    }
  }
}
