// Every option of the command line, one row each: the DOS switches by
// letter, the long options ("--name") by name. A row says how the option
// takes its value and what it records in the CommandLine the walk fills.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"
#include "period/period_choice.h"

// A console line the command line gives after the banner, in the order of
// its arguments.
struct CommandNote {
  enum class Kind : uint8_t {
    info,         // an information line ("all reports selected")
    print,        // any other line (a warning, an error)
    log_pattern,  // a log file argument: logs a killed -k run hid are put back, and a
                  // pattern that matches nothing ends the run
  };
  Kind kind = Kind::print;
  std::string text;  // the line, or the pattern as given
};

// How the command line ends the run after the banner and its notes, when
// it does.
enum class CommandEnd : uint8_t {
  none,
  usage,   // the short usage text, then `end_status`
  help,    // the help text, status 0
  fatal,   // `end_text`, status 1
  refuse,  // `end_text` on standard error, the --help hint, status 2
};

// How the command line ends the run before the banner, when it does.
enum class CommandDecision : uint8_t {
  none,
  help,     // --help: the banner and the long help text, status 0
  version,  // --version: "CAIRNLog v1.0", status 0
  refuse,   // `decision_text` on standard error, the hint when `hint`, status 2
};

// What one walk over the arguments made of them.
struct CommandLine {
  RunSettings settings;
  // Decided before the banner: the first of --help, --version and a
  // refusal ends the walk.
  CommandDecision decision = CommandDecision::none;
  std::string decision_text;
  bool hint = true;
  bool quiet = false;  // --quiet: no banner, no information lines, the rest on stderr
  // Standard output carries a report (the last -o is "-"), the JSON
  // document or the page: the console goes to standard error.
  bool console_on_stderr = false;
  bool json_to_stdout = false;
  bool html_to_stdout = false;
  PeriodChoice period;    // --from, --to, --days, --period
  bool echotoss = false;  // --echotoss given (it needs --area)
  bool area = false;      // --area given (it needs --echotoss)
  // After the banner, in the order of the arguments; nothing is noted after
  // the end.
  std::vector<CommandNote> notes;
  CommandEnd end = CommandEnd::none;
  int end_status = 0;
  std::string end_text;
};

// Records a note, unless the command line has ended the run already.
void command_note(CommandLine& line, CommandNote::Kind kind, std::string text);
// Records how the run ends after the banner; the first end holds.
void command_end(CommandLine& line, CommandEnd end, int status, std::string text = {});
// Refuses the command line before the banner (status 2).
void command_refuse(CommandLine& line, std::string text, bool hint = true);

enum class ValueForm : uint8_t {
  attached,          // a switch: the rest of its argument, maybe empty
  attached_or_next,  // a switch: the rest of its argument, or the next argument when
                     // nothing is attached
  rest_of_line,      // a switch: the rest of it and every argument after, one space apart
  none,              // a long option without a value
  required,          // a long option: --name=VALUE or --name VALUE
};

struct OptionValue {
  std::string_view text;
  bool given = false;  // false for attached_or_next with nothing attached and nothing after
};

struct Option {
  char letter = 0;          // a switch: its letter in upper case; 0 for a long option
  std::string_view name;    // a long option: its name without "--"; matched exactly
  ValueForm form = ValueForm::attached;
  void (*take)(CommandLine& line, OptionValue value) = nullptr;
  std::string_view value_name = "";  // how --help names the value: FILE, N
  std::string_view help = "";        // what --help says a long option does
};

// The switches, then the long options in the order the manual page lists
// them, which --help keeps.
std::span<const Option> option_table();

// The long options alone, in that order.
std::span<const Option> long_options();

const Option* find_switch(char letter);
const Option* find_long_option(std::string_view name);
