// The long options: arguments beginning with "--", a namespace beside the
// DOS switches. Each option is one row of a table; the walk before the banner
// refuses what is not in it, and the ordinary parse applies each row's action.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/console.h"
#include "period/period_choice.h"

struct RunState;

// What the walk before the banner decided.
struct EarlyOptions {
  bool help = false;     // --help: the banner and the help text, status 0
  bool version = false;  // --version: "CAIRNLog v1.0", status 0
  bool quiet = false;    // --quiet: no banner, no information lines, the rest on stderr
  // Standard output carries a report (-o-), so the console goes to standard
  // error; the last -o decides.
  bool console_on_stderr = false;
  PeriodChoice period;   // --from, --to, --days, --period (its date of today set before the walk)
  bool echotoss = false;  // --echotoss given (it needs --area)
  bool area = false;      // --area given (it needs --echotoss)
  bool json_to_stdout = false;  // --json -: the console goes to standard error
  bool html_to_stdout = false;  // --html -: the console goes to standard error
};

struct LongOption {
  std::string_view name;  // without the leading "--"; matched exactly
  bool takes_value;       // --name=VALUE or --name VALUE
  // Before the banner, with the option's value (empty when it takes none):
  // may set a field of `early` or refuse the value (ending with status 2).
  void (*early)(Console& console, EarlyOptions& early, std::string_view value) = nullptr;
  // In the ordinary parse, after the banner.
  void (*apply)(RunState& run, std::string_view value) = nullptr;
  std::string_view value_name = "";  // how --help names the value: FILE, N
  std::string_view help = "";        // what --help says it does
};

std::span<const LongOption> long_options();

// The column where the descriptions of the help text begin.
constexpr size_t kHelpTextColumn = 30;
// The option's line of --help: "  --name=VALUE ....... what it does\n".
std::string long_option_help_line(const LongOption& option);
const LongOption* find_long_option(std::string_view name);

// True when the argument is a DOS switch: it begins with "-" or "/", is no
// long option, is not "-" alone (standard input), and is no absolute path (a
// "/" followed later by another "/").
bool is_switch_argument(std::string_view arg);
bool is_long_option_argument(std::string_view arg);

// Walks the arguments as the parser consumes them (the value of a separate
// -a, -m, -o, -u or -x is no option; -t ends the walk). The first of --help,
// --version, an unknown option or a missing value decides; the last two end
// the process with status 2 and a line on standard error.
// `start` holds what the run knows before its arguments (the local date).
EarlyOptions scan_long_options(Console& console, int argc, const char* const* argv,
                               EarlyOptions start = {});

// Applies the long option at argv[i] in the ordinary parse; returns the index
// of the last argument it consumed.
int apply_long_option(RunState& run, int i, int argc, const char* const* argv);

// Refuses a command line before anything is read or written: the message on
// standard error, then the hint, and status 2.
[[noreturn]] void refuse_command_line(Console& console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
