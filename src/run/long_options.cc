/*
 * Holds the table of double-dash options and walks the command line over it at two moments. The
 * walk before the banner runs each row's early action, which fills an EarlyOptions or refuses the
 * value, and it ends the process on an unknown name or a missing value. The ordinary parse then
 * calls apply_long_option, which runs the row's other action on the run state. Both must agree on
 * which argument is an option and which is a value, so they share one splitter and one rule for
 * taking the next argument.
 */
#include "run/long_options.h"

#include <cstdarg>
#include <string>

#include "html/html_output.h"
#include "run/echomail_options.h"
#include "output/report_writer.h"
#include "run/period_options.h"
#include "run/data_outputs.h"
#include "run/parallel_options.h"
#include "run/run_state.h"
#include "run/unparsed_option.h"
#include "stats/text_scan.h"

namespace {

// Setting this flag, or that of --version, makes the walk return at once, so a mistake further
// along the line is not reported.
void early_help(Console&, EarlyOptions& early, std::string_view) { early.help = true; }
void early_version(Console&, EarlyOptions& early, std::string_view) { early.version = true; }
void early_quiet(Console&, EarlyOptions& early, std::string_view) { early.quiet = true; }

// One row per option, in the order the manual page lists them, which --help
// keeps.
const LongOption kLongOptions[] = {
    {"help", false, early_help, nullptr, "", "This help display, with the long options."},
    {"version", false, early_version, nullptr, "", "Print the version and exit."},
    {"quiet", false, early_quiet, nullptr, "", "For cron: only warnings and errors, on stderr."},
    {"unparsed", true, nullptr, apply_unparsed, "FILE",
     "List the log lines that counted nothing in FILE."},
    {"threads", true, early_threads, apply_threads, "N",
     "Threads that parse each log, 1 to 64."},
    {"chunk-size", true, early_chunk_size, apply_chunk_size, "BYTES",
     "Least part of a log for one thread (8M)."},
    {"echomail", true, nullptr, apply_echomail, "ADDRESS",
     "With -m: messages as echomail from ADDRESS."},
    {"origin", true, nullptr, apply_origin, "TEXT", "Origin line of the echomail messages."},
    {"charset", true, nullptr, apply_charset, "TEXT",
     "CHRS line of the echomail messages (CP437 2)."},
    {"echotoss", true, early_echotoss, apply_echotoss, "FILE",
     "With --area: note the area in FILE when posted."},
    {"area", true, early_area, apply_area, "TAG", "Area tag the echotoss file is given."},
    {"from", true, early_from, nullptr, "DATE",
     "Report from DATE (YYYY-MM-DD, today, yesterday)."},
    {"to", true, early_to, nullptr, "DATE", "Report up to DATE."},
    {"days", true, early_days, nullptr, "N", "Report the N days ending today."},
    {"period", true, early_period, nullptr, "NAME",
     "yesterday, this-/last-week, -month or -year."},
    {"json", true, early_json, apply_json, "FILE",
     "Write the run as one JSON document (- stdout)."},
    {"csv", true, early_csv, apply_csv, "DIR", "Write the CSV files of the reports into DIR."},
    {"html", true, early_html_option, apply_html_option, "FILE",
     "Write the statistics page (- stdout)."},
    {"top", true, early_top, apply_top, "N", "Only the first N rows of the longer reports."},
};

// Splits "--name=value" into its name and value.
struct LongArgument {
  std::string_view name;
  std::string_view value;
  // Tells "--json=" (a value, though empty) from "--json", which takes the next argument.
  bool has_value = false;
};

// The argument must have at least two characters, which is_long_option_argument ensures. Only the
// first "=" splits: "--json=a=b" gives the name json and the value a=b.
LongArgument split_long_argument(std::string_view arg) {
  LongArgument out;
  std::string_view body = arg.substr(2);
  size_t eq = body.find('=');
  out.name = body.substr(0, eq);
  if (eq != std::string_view::npos) {
    out.value = body.substr(eq + 1);
    out.has_value = true;
  }
  return out;
}

// The switches that take the next argument when nothing is attached.
bool has_separate_value(char letter) {
  // These are the letters marked attached_or_next in option_table.cc. One missing here would let
  // the walk read that switch's value as an option.
  switch (fold_upper(letter)) {
    case 'A': case 'M': case 'O': case 'U': case 'X': return true;
    default: return false;
  }
}

}  // namespace

std::span<const LongOption> long_options() { return kLongOptions; }

// "  --top=N" is 9 characters; a space, 19 dots and another space bring it to 30, where the help
// text starts. A longer left part simply gets fewer dots or none.
std::string long_option_help_line(const LongOption& option) {
  std::string line = "  --" + std::string(option.name);
  if (option.takes_value) line += "=" + std::string(option.value_name);
  // Dots up to the column where the -h text's descriptions begin.
  line += ' ';
  while (line.size() < kHelpTextColumn - 1) line += '.';
  line += ' ';
  line += option.help;
  line += '\n';
  return line;
}

const LongOption* find_long_option(std::string_view name) {
  for (const LongOption& option : kLongOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// "--" alone passes too; its empty name matches no row, so the walk refuses it as unknown.
bool is_long_option_argument(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-';
}

bool is_switch_argument(std::string_view arg) {
  if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) return false;
  if (arg == "-") return false;  // standard input
  if (is_long_option_argument(arg)) return false;
  if (arg[0] == '/' && arg.find('/', 1) != std::string_view::npos) return false;
  return true;
}

// Does not return, and scan_long_options relies on that when it uses `option` straight after its
// null check.
void refuse_command_line(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_verror(console, format, args);
  va_end(args);
  console_error(console, "Try 'cairnlog --help' for more information.\n");
  finish(console, 2);
}

EarlyOptions scan_long_options(Console& console, int argc, const char* const* argv,
                               EarlyOptions start) {
  EarlyOptions early = start;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (is_long_option_argument(arg)) {
      LongArgument parsed = split_long_argument(arg);
      const LongOption* option = find_long_option(parsed.name);
      // A value given to an option that takes none, as in "--quiet=yes", is refused as unknown
      // too.
      if (!option || (parsed.has_value && !option->takes_value))
        refuse_command_line(console, "cairnlog: unknown option %s\n", argv[i]);
      std::string_view value = parsed.value;
      if (option->takes_value && !parsed.has_value) {
        if (i + 1 >= argc)
          refuse_command_line(console, "cairnlog: option --%s requires a value\n",
                              std::string(option->name).c_str());
        // The next argument is the value even when it begins with a dash; moving `i` keeps it from
        // being examined as an option.
        value = argv[++i];
      }
      if (option->early) option->early(console, early, value);
      if (early.help || early.version) return early;
      continue;
    }
    // "/" alone counts as a switch but has no letter, so the length is checked before arg[1] is
    // read.
    if (!is_switch_argument(arg) || arg.size() < 2) continue;
    if (fold_upper(arg[1]) == 'T') break;  // the rest of the line is the title
    if (fold_upper(arg[1]) == 'O') {
      std::string_view value = arg.size() > 2 ? arg.substr(2)
                               : i + 1 < argc ? std::string_view(argv[i + 1])
                                              : std::string_view();
      // Assigned rather than only set, so a later -o with a file name takes back an earlier -o-.
      early.console_on_stderr = value == kReportToStandardOutput;
    }
    if (arg.size() == 2 && has_separate_value(arg[1])) ++i;
  }
  // Done after the walk, as --echotoss and --area may come in either order.
  check_echotoss_options(console, early);
  return early;
}

int apply_long_option(RunState& run, int i, int argc, const char* const* argv) {
  LongArgument parsed = split_long_argument(argv[i]);
  const LongOption* option = find_long_option(parsed.name);
  if (!option) return i;  // refused before the banner
  std::string_view value = parsed.value;
  if (option->takes_value && !parsed.has_value && i + 1 < argc) value = argv[++i];
  // A row without an apply action, such as --from, still has its value consumed, so the caller
  // does not meet the date as an argument of its own.
  if (option->apply) option->apply(run, value);
  return i;
}
