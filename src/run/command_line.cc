/*
 * Turns the arguments into a CommandLine and acts on it in steps that must run in order.
 * read_command_line walks the arguments, lets the options of the table store their values, and
 * calls complete for the rules that span several options; it prints nothing and only records what
 * is to happen. decide_before_banner then ends the process on a refusal, --version or --help.
 * tell_command_line goes through the notes after the banner and ends the run if the line asks for
 * it, or gives back a pattern that matched no file.
 */
#include "run/command_line.h"

#include <string>

#include "base/text_format.h"
#include "log/log_files.h"
#include "output/report_writer.h"
#include "period/previous_period.h"
#include "platform/dir_search.h"
#include "platform/path.h"
#include "run/banner.h"
#include "run/help_text.h"
#include "run/log_deletion_stage.h"
#include "stats/text_scan.h"

namespace {

// Bare arguments that ask for the help text.
constexpr std::string_view kHelpWords[] = {"help", "?", "H"};

// Splits "--name=value" into its name and value.
struct LongArgument {
  // Both views point into the argument itself and are valid only as long as it is.
  std::string_view name;
  std::string_view value;
  // Tells "--name=" with an empty value from "--name" without one.
  bool has_value = false;
};

// The argument must begin with "--". Only the first '=' splits, so "--name=a=b" gives the name
// "name" and the value "a=b". Without a '=', eq is npos and substr takes the whole body as the
// name.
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

// The long option at argv[i]; returns the index of the last argument it
// took.
int take_long_option(CommandLine& line, int i, int argc, const char* const* argv) {
  LongArgument parsed = split_long_argument(argv[i]);
  const Option* option = find_long_option(parsed.name);
  // A value attached to an option that takes none is refused with the same text as an unknown
  // name.
  if (!option || (parsed.has_value && option->form != ValueForm::required)) {
    command_refuse(line, format_text("cairnlog: unknown option %s\n", argv[i]));
    return i;
  }
  OptionValue value{parsed.value, true};
  if (option->form == ValueForm::required && !parsed.has_value) {
    if (i + 1 >= argc) {
      command_refuse(line, format_text("cairnlog: option --%s requires a value\n",
                                       std::string(option->name).c_str()));
      return i;
    }
    // The next argument is the value whatever it looks like, so it may begin with "-". Moving i on
    // keeps the walk from reading it again as an argument of its own.
    value.text = argv[++i];
  }
  option->take(line, value);
  return i;
}

// -t: the rest of its argument and every argument after it, one space
// apart.
std::string rest_of_line(std::string_view attached, int i, int argc, const char* const* argv) {
  // "-tMy Title Line" gives "My Title Line"; a separate "-t" followed by "Title" gives "Title",
  // without a leading space.
  std::string text(attached);
  if (!attached.empty() && i + 1 < argc) text += ' ';
  for (int j = i + 1; j < argc; ++j) {
    text += argv[j];
    if (j + 1 < argc) text += ' ';
  }
  return text;
}

// An argument that is no switch and no help word: a log file pattern, or
// "-" for standard input.
void take_log_pattern(CommandLine& line, const char* argument) {
  std::string_view pattern = argument;
  // An overlong pattern is neither noted nor stored.
  if (pattern.size() > kMaxPathLength) {
    command_end(line, CommandEnd::fatal, 1, format_text("path too long: %s\n", argument));
    return;
  }
  // The note keeps the argument as typed, and tell_command_line searches for files with that
  // spelling; the settings hold it in upper case, with log_file keeping the first pattern only.
  command_note(line, CommandNote::Kind::log_pattern, argument);
  RunSettings& s = line.settings;
  if (s.log_patterns.empty()) s.log_file = ascii_upper(pattern);
  s.log_patterns.push_back(ascii_upper(pattern));
  ++s.log_file_given;
}

// What the whole line decides once every argument was taken.
void complete(CommandLine& line) {
  if (line.echotoss && !line.area)
    command_refuse(line, "cairnlog: option --echotoss requires --area\n");
  if (line.area && !line.echotoss)
    command_refuse(line, "cairnlog: option --area requires --echotoss\n");
  RunSettings& s = line.settings;
  if (period_chosen(line.period)) {
    s.period_selected = 1;
    s.period_first = line.period.dates.first;
    s.period_last = line.period.dates.last;
    bool range = line.period.kind == PeriodChoice::Kind::range;
    // Only a range can be open: with a start and no end, period_open_last alone is set.
    s.period_open_first = range && !line.period.has_from;
    s.period_open_last = range && !line.period.has_to;
    PeriodDates before;
    // The previous period is filled in only for a named period, and only when period_before_named
    // finds one.
    if (line.period.kind == PeriodChoice::Kind::name &&
        period_before_named(line.period.name, line.period.today, before)) {
      s.previous_named = 1;
      s.previous_first = before.first;
      s.previous_last = before.last;
    }
  }
  // Without -o and -m the report goes to its file, unless another output
  // was asked for.
  bool data_outputs = s.write_json || s.write_csv || !s.html_file.empty();
  // This default must be settled before the checks below, which read write_report_file. With a
  // JSON file as the only output asked for, no report file is written.
  if (!s.write_report_file && !s.message_mode && !data_outputs) s.write_report_file = 1;
  // Outputs that cannot go together.
  bool report_to_stdout = s.write_report_file && s.report_file == kReportToStandardOutput;
  // At most one of report, JSON and HTML may go to standard output; each pair is tested separately
  // so that the message names the two options.
  bool json_to_stdout = s.write_json && s.json_file == "-";
  bool html_to_stdout = s.html_file == "-";
  if (json_to_stdout && report_to_stdout)
    command_end(line, CommandEnd::refuse, 2,
                "cairnlog: -o- and --json - both write to standard output\n");
  if (html_to_stdout && report_to_stdout)
    command_end(line, CommandEnd::refuse, 2,
                "cairnlog: -o- and --html - both write to standard output\n");
  if (html_to_stdout && json_to_stdout)
    command_end(line, CommandEnd::refuse, 2,
                "cairnlog: --json - and --html - both write to standard output\n");
}

// The text is an argument and not the format, so a '%' in a quoted argument is printed as typed.
[[noreturn]] void refuse(Console& console, const std::string& text, bool hint) {
  console_error(console, "%s", text.c_str());
  if (hint) console_error(console, "Try 'cairnlog --help' for more information.\n");
  finish(console, 2);
}

}  // namespace

bool is_long_option_argument(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-';
}

// "/k" is a switch, while "/var/log" is a path because of its second slash. An empty argument is
// no switch either.
bool is_switch_argument(std::string_view arg) {
  if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) return false;
  if (arg == "-") return false;  // standard input
  if (is_long_option_argument(arg)) return false;
  if (arg[0] == '/' && arg.find('/', 1) != std::string_view::npos) return false;
  return true;
}

// Comparing the lengths first keeps candidate[i] within bounds and stops a mere prefix from
// matching. Positions start at 1, so callers test for a result above 0.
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

CommandLine read_command_line(int argc, const char* const* argv, DayNumber today) {
  CommandLine line;
  line.period.today = today;
  if (argc < 2) command_end(line, CommandEnd::usage, 0);
  // A decision before the banner ends the walk; an end after it only ends
  // what is noted.
  for (int i = 1; i < argc && line.decision == CommandDecision::none; ++i) {
    std::string_view arg = argv[i];
    if (is_long_option_argument(arg)) {
      i = take_long_option(line, i, argc, argv);
      continue;
    }
    if (!is_switch_argument(arg)) {
      if (find_keyword(arg, kHelpWords) > 0)
        command_end(line, CommandEnd::help, 0);
      else
        take_log_pattern(line, argv[i]);
      continue;
    }
    // A lone "/" has no letter and is looked up as '\0'.
    char letter = arg.size() > 1 ? fold_upper(arg[1]) : '\0';
    const Option* option = find_switch(letter);
    // Unlike an unknown long option, an unknown switch is only noted, and the walk goes on.
    if (!option) {
      command_note(line, CommandNote::Kind::print,
                   format_text("unknown command line switch: %s\n", argv[i]));
      continue;
    }
    OptionValue value{arg.size() > 2 ? arg.substr(2) : std::string_view(), true};
    if (option->form == ValueForm::rest_of_line) {
      std::string text = rest_of_line(value.text, i, argc, argv);
      option->take(line, OptionValue{text, true});
      // rest_of_line has used up the remaining arguments, so there is nothing left to walk.
      break;
    }
    // A switch of two characters has no attached value and takes the next argument, even one that
    // begins with "-". As the last argument it has none, and given turns false to say so.
    if (option->form == ValueForm::attached_or_next && arg.size() <= 2) {
      value.given = i + 1 < argc;
      if (value.given) value.text = argv[++i];
    }
    option->take(line, value);
  }
  // A line already decided ends before the banner, so the rules for the whole line no longer
  // matter.
  if (line.decision == CommandDecision::none) complete(line);
  return line;
}

void decide_before_banner(Console& console, const CommandLine& line) {
  switch (line.decision) {
    case CommandDecision::none:
      return;
    case CommandDecision::refuse:
      // refuse does not return, so control cannot run on into the next case.
      refuse(console, line.decision_text, line.hint);
    case CommandDecision::version:
      console_print(console, "%s\n", kVersion);
      finish(console, 0);
    case CommandDecision::help:
      print_banner(console);
      show_long_help(console);
  }
}

std::optional<std::string> tell_command_line(Console& console, const CommandLine& line) {
  for (const CommandNote& note : line.notes) {
    switch (note.kind) {
      case CommandNote::Kind::info:
        console_info(console, "%s", note.text.c_str());
        break;
      case CommandNote::Kind::print:
        console_write(console, note.text);
        break;
      case CommandNote::Kind::log_pattern:
        // Hidden logs must be put back before the search below, or a pattern that matches only
        // them would count as unmatched.
        restore_hidden_logs_for(console, note.text);
        // Standard input is no file, so it is not searched for.
        if (note.text != kStandardInputPattern && find_files(note.text).empty()) {
          if (line.end != CommandEnd::none) end_on_unmatched_pattern(console, note.text);
          return note.text;
        }
        break;
    }
  }
  switch (line.end) {
    case CommandEnd::none:
      return std::nullopt;
    case CommandEnd::usage:
      show_usage(console, 1, line.end_status);
    case CommandEnd::help:
      show_usage(console, 2, 0);
    case CommandEnd::fatal:
      fatal(console, "%s", line.end_text.c_str());
    case CommandEnd::refuse:
      refuse(console, line.end_text, true);
  }
  return std::nullopt;
}

void end_on_unmatched_pattern(Console& console, const std::string& pattern) {
  fatal(console, "unable to locate file matching (%s)\n", pattern.c_str());
}
