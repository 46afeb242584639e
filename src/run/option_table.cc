/*
 * Maps each switch and long option to a handler that records its effect in a CommandLine. A table
 * row pairs a letter or a name with the form of its value and the handler. Handlers neither print
 * nor stop the program: they change settings, queue notes, or record an end or a decision, and for
 * both of these the first one recorded stands. The lookups at the end of the file cut the table at
 * a fixed count, so the switch rows must stay together ahead of the long ones.
 */
#include "run/option_table.h"

#include <cstdint>
#include <string>

#include "base/text_format.h"
#include "output/echomail.h"
#include "output/report_writer.h"
#include "platform/path.h"
#include "stats/text_scan.h"

// Once an end is recorded, further notes are dropped, so a message that belongs with an end has to
// be queued before it.
void command_note(CommandLine& line, CommandNote::Kind kind, std::string text) {
  if (line.end == CommandEnd::none) line.notes.push_back(CommandNote{kind, std::move(text)});
}

// The first end wins with its status and text. Handlers called afterwards can still change
// settings, but not how the command line ends.
void command_end(CommandLine& line, CommandEnd end, int status, std::string text) {
  if (line.end != CommandEnd::none) return;
  line.end = end;
  line.end_status = status;
  line.end_text = std::move(text);
}

// A decision is kept apart from an end, so one command line can carry both. The first decision
// stands: after --help, the bad value in "--top=0" no longer turns the outcome into a refusal.
void command_refuse(CommandLine& line, std::string text, bool hint) {
  if (line.decision != CommandDecision::none) return;
  line.decision = CommandDecision::refuse;
  line.decision_text = std::move(text);
  line.hint = hint;
}

namespace {

using Kind = CommandNote::Kind;

// Has to stay within int16_t, the type take_threads narrows the count to.
constexpr int64_t kMostThreads = 64;
constexpr int64_t kLargestChunk = int64_t{1} << 40;

// A decimal count from 1 to `most`, optionally followed by k, M or G
// (powers of 1024) when `scaled`; -1 when the text is none.
int64_t parse_count(std::string_view text, bool scaled, int64_t most) {
  // Signs, spaces and fractions are not digits here, so "+5" and "1.5" give -1. A result is either
  // -1 or at least 1, which is why callers only test for a negative number.
  int64_t unit = 1;
  if (scaled && !text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': unit = int64_t{1} << 10; break;
      case 'm': case 'M': unit = int64_t{1} << 20; break;
      case 'g': case 'G': unit = int64_t{1} << 30; break;
      default: break;
    }
    // "8M" leaves "8" with a unit of 1048576, which makes 8388608 in the end.
    if (unit != 1) text.remove_suffix(1);
  }
  // Catches an empty value as well as a suffix with no digits before it, such as "M".
  if (text.empty()) return -1;
  // Dividing the limit by the unit first keeps the final multiplication within `most`. With a
  // limit of 2^40, "1024G" has 1024 as its limit and passes, while "1025G" does not.
  int64_t limit = most / unit;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    int digit = c - '0';
    // Tests before multiplying, so `value` cannot overflow however long the text is. With a limit
    // of 64, "64" compares 6 with (64 - 4) / 10 = 6 and passes; "65" compares 6 with 5 and is
    // refused.
    if (value > (limit - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  // Zero in any spelling, such as "000", passes the loop and is turned away here.
  if (value < 1) return -1;
  return value * unit;
}

// Stores a path-valued setting; a value longer than any path the program
// handles ends the run rather than being cut to a different file name.
void set_path(CommandLine& line, std::string& field, std::string value) {
  // A value of exactly kMaxPathLength still fits. When it is longer, the field keeps its former
  // path and the end carries status 1.
  if (value.size() > kMaxPathLength)
    command_end(line, CommandEnd::fatal, 1, format_text("path too long: %s\n", value.c_str()));
  else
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
  // `rest` only points into `upper`, so that string must stay alive until the joined path has been
  // built.
  std::string_view rest = upper;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return join_path(split_path(rest));
}

// An invalid sort or report letter: its message, the short usage text, and
// status 2, so a job with a mistyped letter never passes for a run.
void letter_error(CommandLine& line, const char* message) {
  // The note must come first, because command_note ignores anything that arrives after the end is
  // set.
  command_note(line, Kind::print, message);
  command_end(line, CommandEnd::usage, 2);
}

// Returns '\0' for an empty value, which the sort switches take as "leave the order as it is".
// Characters after the first are ignored, so "-nDx" sorts as "-nD".
char first_letter(OptionValue value) { return value.text.empty() ? '\0' : fold_upper(value.text[0]); }

// The switches.

void take_help(CommandLine& line, OptionValue) { command_end(line, CommandEnd::help, 0); }

// Without a value the file set before stays in place. The name is stored in upper case, unlike
// those of -i and -l, which are kept as typed.
void take_areas(CommandLine& line, OptionValue value) {
  if (value.given) set_path(line, line.settings.areas_file, ascii_upper(value.text));
}

void take_dupe_sort(CommandLine& line, OptionValue value) {
  char c = first_letter(value);
  if (c == '\0') return;
  if (c == 'C' || c == 'N') line.settings.dupe_sort = c;
  else letter_error(line, "Dupe report sort order must be C|N\n");
}

// A wrong length only queues a note: the former filler stays and no end is recorded, unlike a
// wrong sort letter.
void take_filler(CommandLine& line, OptionValue value) {
  if (value.text.size() == 1) line.settings.filler = value.text[0];
  else command_note(line, Kind::print, "-f switch requires exactly one character [-f.]\n");
}

// The switch turns reading on even without a name, and history_in then keeps the path it had. The
// row's form is attached, so a name after a space is not taken as the value of -i.
void take_history_in(CommandLine& line, OptionValue value) {
  ++line.settings.read_history;
  if (!value.text.empty()) set_path(line, line.settings.history_in, std::string(value.text));
}

void take_delete(CommandLine& line, OptionValue) { ++line.settings.delete_logs; }

// Works as -i does: a bare -l turns writing on and leaves history_out unchanged.
void take_history_out(CommandLine& line, OptionValue value) {
  ++line.settings.write_history;
  if (!value.text.empty()) set_path(line, line.settings.history_out, std::string(value.text));
}

// Message mode is counted up by every -m, with or without a directory; only a given value replaces
// the directory.
void take_messages(CommandLine& line, OptionValue value) {
  ++line.settings.message_mode;
  if (value.given) set_path(line, line.settings.message_dir, message_directory(value.text));
}

void take_net_sort(CommandLine& line, OptionValue value) {
  switch (first_letter(value)) {
    case '\0': break;
    case 'P': line.settings.net_sort = 'P'; break;
    case 'D': line.settings.net_sort = 'D'; break;
    case 'I':
    case 'T': line.settings.net_sort = 'I'; break;
    case 'N': line.settings.net_sort = 'N'; break;
    case 'O': line.settings.net_sort = 'O'; break;
    case '0': line.settings.net_sort = '0'; break;
    default: letter_error(line, "Network traffic sort order must be D|I|N|O|P|0\n");
  }
}

void take_report_file(CommandLine& line, OptionValue value) {
  ++line.settings.write_report_file;
  // Set anew by every -o, so the last one decides: "-o-" followed by "-oREP.TXT" leaves the
  // console off standard error.
  line.console_on_stderr = value.text == kReportToStandardOutput;
  if (value.given) set_path(line, line.settings.report_file, ascii_upper(value.text));
}

void take_debug(CommandLine& line, OptionValue) { ++line.settings.debug_level; }

void take_reports(CommandLine& line, OptionValue value) {
  // A bare -r returns before the flags are cleared, so the selection made so far survives.
  if (value.text.empty()) return;
  RunSettings& s = line.settings;
  Flag* all[] = {&s.report_runtime, &s.report_network, &s.report_dupes, &s.report_traffic,
                 &s.report_zero};
  // A -r with letters replaces the earlier selection instead of adding to it. The letters then act
  // from left to right: "-rAXN" selects all, clears all, and ends with the network report alone.
  for (Flag* f : all) *f = 0;
  for (char c : value.text) {
    switch (fold_upper(c)) {
      case 'R': ++s.report_runtime; break;
      case 'N': ++s.report_network; break;
      case 'D': ++s.report_dupes; break;
      case 'T': ++s.report_traffic; break;
      case 'Z': ++s.report_zero; break;
      case 'A':
        // Adds to the flags rather than setting them, so "-rAN" leaves the network flag at 2 and
        // the others at 1.
        for (Flag* f : all) ++*f;
        command_note(line, Kind::info, "all reports selected\n");
        break;
      case 'X':
        for (Flag* f : all) *f = 0;
        break;
      default:
        // Letters before the wrong one have already taken effect; the rest are not looked at.
        letter_error(line, "Report selection must be D|N|R|T|Z|A|X\n");
        return;
    }
  }
}

void take_area_sort(CommandLine& line, OptionValue value) {
  switch (first_letter(value)) {
    case '\0': break;
    case 'N': line.settings.area_sort = 'N'; break;
    case 'A': line.settings.area_sort = 'A'; break;
    case 'D': line.settings.area_sort = 'D'; break;
    case 'I': line.settings.area_sort = 'I'; break;
    case '0': line.settings.area_sort = '0'; break;
    case 'T':
      command_note(line, Kind::print, "T has been replaced by I. accepted as I.\n");
      line.settings.area_sort = 'I';
      break;
    default: letter_error(line, "EchoMail area sort order must be A|D|I|N|0\n");
  }
}

// A long title is cut to kMaxTitleLength, not refused as a long path is, since a shortened title
// does not lead to a different file.
void take_title(CommandLine& line, OptionValue value) {
  std::string title(value.text);
  if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
  line.settings.title = std::move(title);
}

void take_from_name(CommandLine& line, OptionValue value) {
  if (value.given) line.settings.from_name = message_name(value.text);
}

void take_outbound(CommandLine& line, OptionValue) { ++line.settings.show_outbound; }

void take_to_name(CommandLine& line, OptionValue value) {
  if (value.given) line.settings.to_name = message_name(value.text);
}

void take_zero(CommandLine& line, OptionValue value) {
  if (value.text.empty()) return;
  ScanCursor c = scan_cursor(value.text);
  uint32_t number = read_signed_decimal(c);
  // Keeps the low 16 bits and reads them as signed, then widens with the sign. 70000 becomes 4464,
  // and 40000 becomes -25536, which is stored as 4294941760.
  int16_t reduced = static_cast<int16_t>(static_cast<uint16_t>(number));
  line.settings.zero_threshold = static_cast<uint32_t>(static_cast<int32_t>(reduced));
}

// The long options.

void refuse_value(CommandLine& line, const char* option, std::string_view value) {
  // The value is a view with no promised terminator, so it is copied into a string before it goes
  // to %s.
  command_refuse(line, format_text("cairnlog: invalid value for --%s: %s\n", option,
                                   std::string(value).c_str()));
}

void take_long_help(CommandLine& line, OptionValue) {
  // Set directly, without a text, and only when nothing was decided before. The switches -h and -?
  // record an end instead.
  if (line.decision == CommandDecision::none) line.decision = CommandDecision::help;
}

void take_version(CommandLine& line, OptionValue) {
  if (line.decision == CommandDecision::none) line.decision = CommandDecision::version;
}

void take_quiet(CommandLine& line, OptionValue) { line.quiet = true; }

void take_unparsed(CommandLine& line, OptionValue value) {
  // An empty name is a fatal end with status 1 here, whereas --json, --csv and --html refuse it as
  // a decision.
  if (value.text.empty())
    command_end(line, CommandEnd::fatal, 1, "--unparsed needs a file name\n");
  else
    set_path(line, line.settings.unparsed_file, std::string(value.text));
}

void take_threads(CommandLine& line, OptionValue value) {
  // Not scaled, so "2k" is no thread count. A refused value leaves the former setting in place.
  int64_t count = parse_count(value.text, false, kMostThreads);
  if (count < 0) refuse_value(line, "threads", value.text);
  else line.settings.threads = static_cast<int16_t>(count);
}

void take_chunk_size(CommandLine& line, OptionValue value) {
  int64_t bytes = parse_count(value.text, true, kLargestChunk);
  if (bytes < 0) refuse_value(line, "chunk-size", value.text);
  else line.settings.chunk_size = bytes;
}

void take_echomail(CommandLine& line, OptionValue value) {
  NetworkAddress address;
  // A text that does not parse changes no setting. One that does is stored as text rebuilt from
  // the parsed address, with net and node beside it as numbers.
  if (!parse_network_address(value.text, address)) {
    command_end(line, CommandEnd::fatal, 1,
                format_text("invalid address for --echomail: %s\n", std::string(value.text).c_str()));
    return;
  }
  line.settings.echomail_address = network_address_text(address);
  line.settings.echomail_net = address.net;
  line.settings.echomail_node = address.node;
}

// Stored as typed, and an empty text is accepted and replaces the earlier one; --charset does the
// same.
void take_origin(CommandLine& line, OptionValue value) {
  line.settings.origin_text = std::string(value.text);
}

void take_charset(CommandLine& line, OptionValue value) {
  line.settings.charset = std::string(value.text);
}

void take_echotoss(CommandLine& line, OptionValue value) {
  // Records that the option was given, which the text alone could not tell if the value were
  // empty. take_area does the same with its own flag.
  line.echotoss = true;
  line.settings.echotoss_file = std::string(value.text);
}

void take_area(CommandLine& line, OptionValue value) {
  line.area = true;
  line.settings.echotoss_area = std::string(value.text);
}

// A value that selects no period, or one that contradicts what came before
// it, is refused before anything is written.
void take_period_value(CommandLine& line, bool taken, std::string_view value) {
  // `taken` is the answer of the choose_ function, which has already worked on line.period when
  // this runs. The false at the end turns off the hint that the other refusals keep by default.
  if (!taken)
    command_refuse(line, format_text("cairnlog: invalid period: %s\n", std::string(value).c_str()),
                   false);
}

// --from, --to, --days and --period all work on the same line.period, so whether one is accepted
// can depend on those before it.
void take_from(CommandLine& line, OptionValue value) {
  take_period_value(line, choose_from(line.period, value.text), value.text);
}

void take_to(CommandLine& line, OptionValue value) {
  take_period_value(line, choose_to(line.period, value.text), value.text);
}

void take_days(CommandLine& line, OptionValue value) {
  take_period_value(line, choose_days(line.period, value.text), value.text);
}

void take_period(CommandLine& line, OptionValue value) {
  take_period_value(line, choose_period_name(line.period, value.text), value.text);
}

void take_json(CommandLine& line, OptionValue value) {
  // Reached with "--json=" or an empty argument as the value.
  if (value.text.empty()) {
    command_refuse(line, "cairnlog: option --json requires a value\n");
    return;
  }
  if (value.text == "-") line.json_to_stdout = true;
  // "-" is stored as the file name too; log_refusals.cc skips that name when it lists the files
  // the run may write.
  line.settings.json_file = std::string(value.text);
  line.settings.write_json = 1;
}

void take_csv(CommandLine& line, OptionValue value) {
  if (value.text.empty()) {
    command_refuse(line, "cairnlog: option --csv requires a value\n");
    return;
  }
  // The value is a directory, and "-" has no special meaning here as it has for --json and --html.
  line.settings.csv_dir = std::string(value.text);
  line.settings.write_csv = 1;
}

void take_html(CommandLine& line, OptionValue value) {
  if (value.text.empty()) {
    command_refuse(line, "cairnlog: option --html requires a value\n");
    return;
  }
  line.html_to_stdout = value.text == "-";
  // There is no separate write flag: log_refusals.cc takes a non-empty html_file as the sign that
  // a page is written, so an empty value has to be refused above.
  line.settings.html_file = std::string(value.text);
}

void take_trends(CommandLine& line, OptionValue) { ++line.settings.trends; }

void take_top(CommandLine& line, OptionValue value) {
  // The limit is the largest uint32_t, so the cast below loses nothing. Zero is refused, so --top
  // cannot ask for no rows.
  int64_t count = parse_count(value.text, false, UINT32_MAX);
  if (count < 0) refuse_value(line, "top", value.text);
  else line.settings.top_rows = static_cast<uint32_t>(count);
}

void take_compare(CommandLine& line, OptionValue) { line.settings.compare = 1; }

// A link or an area is named as silent after this many days at most: a
// hundred years of them.
constexpr int64_t kMostSilentDays = 36525;

void take_silent_days(CommandLine& line, OptionValue value) {
  // Accepts 1 to 36525 days, without a suffix.
  int64_t days = parse_count(value.text, false, kMostSilentDays);
  if (days < 0) refuse_value(line, "silent-days", value.text);
  else line.settings.silent_days = static_cast<uint32_t>(days);
}

using F = ValueForm;

// Switch rows have an empty name and long rows have letter 0. Letters stand in upper case. The
// attached_or_next rows must match has_separate_value in long_options.cc, which steps over the
// same values.
const Option kOptions[] = {
    {'?', "", F::attached, take_help},
    {'A', "", F::attached_or_next, take_areas},
    {'D', "", F::attached, take_dupe_sort},
    {'F', "", F::attached, take_filler},
    {'H', "", F::attached, take_help},
    {'I', "", F::attached, take_history_in},
    {'K', "", F::attached, take_delete},
    {'L', "", F::attached, take_history_out},
    {'M', "", F::attached_or_next, take_messages},
    {'N', "", F::attached, take_net_sort},
    {'O', "", F::attached_or_next, take_report_file},
    {'Q', "", F::attached, take_debug},
    {'R', "", F::attached, take_reports},
    {'S', "", F::attached, take_area_sort},
    {'T', "", F::rest_of_line, take_title},
    {'U', "", F::attached_or_next, take_from_name},
    {'W', "", F::attached, take_outbound},
    {'X', "", F::attached_or_next, take_to_name},
    {'Z', "", F::attached, take_zero},

    {0, "help", F::none, take_long_help, "", "This help display, with the long options."},
    {0, "version", F::none, take_version, "", "Print the version and exit."},
    {0, "quiet", F::none, take_quiet, "", "For cron: only warnings and errors, on stderr."},
    {0, "unparsed", F::required, take_unparsed, "FILE",
     "List the log lines that counted nothing in FILE."},
    {0, "threads", F::required, take_threads, "N", "Threads that parse each log, 1 to 64."},
    {0, "chunk-size", F::required, take_chunk_size, "BYTES",
     "Least part of a log for one thread (8M)."},
    {0, "echomail", F::required, take_echomail, "ADDRESS",
     "With -m: messages as echomail from ADDRESS."},
    {0, "origin", F::required, take_origin, "TEXT", "Origin line of the echomail messages."},
    {0, "charset", F::required, take_charset, "TEXT",
     "CHRS line of the echomail messages (CP437 2)."},
    {0, "echotoss", F::required, take_echotoss, "FILE",
     "With --area: note the area in FILE when posted."},
    {0, "area", F::required, take_area, "TAG", "Area tag the echotoss file is given."},
    {0, "from", F::required, take_from, "DATE",
     "Report from DATE (YYYY-MM-DD, today, yesterday)."},
    {0, "to", F::required, take_to, "DATE", "Report up to DATE."},
    {0, "days", F::required, take_days, "N", "Report the N days ending today."},
    {0, "period", F::required, take_period, "NAME",
     "yesterday, this-/last-week, -month or -year."},
    {0, "json", F::required, take_json, "FILE", "Write the run as one JSON document (- stdout)."},
    {0, "csv", F::required, take_csv, "DIR", "Write the CSV files of the reports into DIR."},
    {0, "html", F::required, take_html, "FILE", "Write the statistics page (- stdout)."},
    {0, "top", F::required, take_top, "N", "Only the first N rows of the longer reports."},
    {0, "trends", F::none, take_trends, "", "The trends report after the five: months, hours."},
    {0, "compare", F::none, take_compare, "",
     "Show the period before beside the period."},
    {0, "silent-days", F::required, take_silent_days, "N",
     "Name links and areas silent N days or more (7)."},
};

// The number of letter rows, from '?' to 'Z', to be changed with the table. If a switch were added
// and this stayed 19, the 'Z' row would fall among the long options: find_switch would miss it,
// and an empty long name would match it.
constexpr size_t kSwitchCount = 19;

}  // namespace

std::span<const Option> option_table() { return kOptions; }

std::span<const Option> long_options() { return std::span<const Option>(kOptions).subspan(kSwitchCount); }

// Compares exactly, so the caller has to pass an upper-case letter: 'k' finds nothing. Searching
// only the switch rows also keeps letter 0 from matching a long option.
const Option* find_switch(char letter) {
  for (const Option& option : std::span<const Option>(kOptions).first(kSwitchCount))
    if (option.letter == letter) return &option;
  return nullptr;
}

// The name comes without its dashes and must match in full and in case; a shortened "silent" gives
// null. The pointer leads into the static table and stays valid for the whole run.
const Option* find_long_option(std::string_view name) {
  for (const Option& option : long_options())
    if (option.name == name) return &option;
  return nullptr;
}
