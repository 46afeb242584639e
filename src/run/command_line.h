// The command line: one walk over the arguments through the option table
// makes a CommandLine; the run then ends on what it decided before the
// banner, and prints what it says after the banner.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/console.h"
#include "period/calendar.h"
#include "run/option_table.h"

// Walks the arguments (argv[0], the program's name, is skipped). The value
// of a separate -a, -m, -o, -u or -x is no option, and -t takes the rest of
// the line. `today` is the local date of the run, from which the period
// options count. Nothing is printed and no file is looked at.
CommandLine read_command_line(int argc, const char* const* argv, DayNumber today);

// Before the banner: a refused command line ends the process with status 2
// and its line on standard error; --version prints the version and --help
// the banner and the long help text, each with status 0.
void decide_before_banner(Console& console, const CommandLine& line);

// After the banner: the notes in their order (for a log file argument, the
// logs a killed -k run hid in its folder are put back), then the end of the
// run, when the command line ends it. A pattern that matches no file stops
// the notes there: it ends the run at once when the command line ends it
// anyway, and is otherwise given back, for the run to end on it (through
// end_on_unmatched_pattern) once the refusals and killed runs' nights are
// done.
std::optional<std::string> tell_command_line(Console& console, const CommandLine& line);

// Ends the run on a log file argument that matched no file: status 1.
[[noreturn]] void end_on_unmatched_pattern(Console& console, const std::string& pattern);

// True when the argument is a DOS switch: it begins with "-" or "/", is no
// long option, is not "-" alone (standard input), and is no absolute path (a
// "/" followed later by another "/").
bool is_switch_argument(std::string_view arg);
bool is_long_option_argument(std::string_view arg);

// The 1-based position of the first word of `words` of the same length as
// `word` and equal to it without regard to ASCII case; -1 when none is.
int find_keyword(std::string_view word, std::span<const std::string_view> words);
