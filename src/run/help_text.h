// The texts the command line shows when asked: the short usage text, the
// help text of the switches, and a line for each long option.
#pragma once

#include <string>

#include "base/console.h"
#include "run/option_table.h"

// Prints the short usage text (kind 1) or the help text (kind 2) and ends
// the process with `status`.
[[noreturn]] void show_usage(Console& console, int kind, int status);

// --help: the help text, then "Long options:" and a line for each long
// option; ends the process with status 0.
[[noreturn]] void show_long_help(Console& console);

// The column where the descriptions of the help text begin.
constexpr size_t kHelpTextColumn = 30;
// The option's line of --help: "  --name=VALUE ....... what it does\n".
std::string long_option_help_line(const Option& option);
