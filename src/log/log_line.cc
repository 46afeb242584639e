#include "log/log_line.h"

#include <cstring>

#include "log/next_word.h"
#include "log/part_tables.h"
#include "stats/daily_counts.h"
#include "stats/day_ledger.h"
#include "stats/last_days.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

namespace {

// Capacities of the three word buffers a line is split into.
constexpr size_t kFirstWordLength = 255;
constexpr size_t kSecondWordLength = 255;
constexpr size_t kThirdWordLength = 767;

// Longest run time taken as real; anything longer is reported and dropped.
constexpr uint32_t kLongestRunSeconds = 20864;

// The address that receives packets and echomail of no stated origin.
constexpr std::string_view kLocalNode = "local/unk";

// The words of a line after the first, taken as they are needed.
struct LineWords {
  const char* p;
  const char* end;
  std::string_view second;
  std::string_view third;
};

void take_second_and_third(LineWords& words) {
  words.p = next_word(words.p, words.end, words.second, kSecondWordLength);
  words.p = next_word(words.p, words.end, words.third, kThirdWordLength);
}

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_upper(a[i]) != fold_upper(b[i])) return false;
  return true;
}

// A cursor at the first occurrence of `literal` in the line (letter case
// counting); false when the line does not hold it.
bool find_literal(std::string_view line, std::string_view literal, ScanCursor& at) {
  const char* end = line.data() + line.size();
  const char* p = line.data();
  size_t n = literal.size();
  while (static_cast<size_t>(end - p) >= n) {
    p = static_cast<const char*>(std::memchr(p, literal[0], static_cast<size_t>(end - p) - n + 1));
    if (!p) return false;
    size_t i = 1;
    while (i < n && p[i] == literal[i]) ++i;
    if (i == n) {
      at = ScanCursor{p, end};
      return true;
    }
    ++p;
  }
  return false;
}

// " (%lu sec", "; %lub", ". %lu" and " S=%lub": a literal, then one number
// (text after the number need not match).
bool scan_number_after(ScanCursor c, std::string_view literal, uint32_t& value) {
  return scan_text(c, literal) && scan_unsigned(c, value);
}

// " D=%s", " O=%s": a literal, then one word held in the first buffer.
bool scan_word_after(ScanCursor c, std::string_view literal, std::string_view& word) {
  if (!scan_text(c, literal) || !scan_word(c, word)) return false;
  if (word.size() > kFirstWordLength) word = word.substr(0, kFirstWordLength);
  return true;
}

// Reads numbers after a literal, each introduced by its own literal, as a
// format of the shape "A%luB%luC%lu" reads them; returns how many were read.
int scan_numbers(ScanCursor c, const std::string_view* literals, uint32_t* values, int n) {
  int read = 0;
  for (int i = 0; i < n; ++i) {
    if (!scan_text(c, literals[i]) || !scan_unsigned(c, values[i])) break;
    ++read;
  }
  return read;
}

// The current day, area and node, each for a line about to count into it:
// the run's ledger of days (day_ledger.h) notes what it held before.
DateStats& current_day(StatsStore& store) {
  if (store.ledger) ledger_day(store);
  return store.dates.current_record();
}
NodeStats& current_node(StatsStore& store) {
  if (store.ledger) ledger_node(store, store.nodes.current);
  return store.nodes.current_record();
}
AreaStats& current_area(StatsStore& store) {
  if (store.ledger) ledger_area(store, store.areas.current);
  return store.areas.current_record();
}
// A part read on a worker keeps no ledger: it is merged day by day.
DateStats& current_day(PartTables& part) { return part.dates.current_record(); }
PartNode& current_node(PartTables& part) { return part.nodes.current_record(); }
PartArea& current_area(PartTables& part) { return part.areas.current_record(); }

// A run line named the current day, which it counts into whatever its time.
void day_named(StatsStore& store) {
  if (store.ledger) ledger_day(store);
}
void day_named(PartTables&) {}

// The day a resumed log's position left, entered into the tables once a
// line counts into it.
template <typename Tables>
void enter_pending_day(Tables& store, Console& console, LogFileState& state) {
  if (!state.resumed.day_pending) return;
  state.resumed.day_pending = false;
  look_up_date(store, console, state.resumed.day_key);
}

// A node the line names, made the current one.
template <typename Tables>
void look_up_named_node(Tables& store, Console& console, LogFileState& state,
                        std::string_view address) {
  state.resumed.node_pending = false;
  look_up_node(store, console, address);
}

// The origin of the packet being tossed, for a line that counts into it:
// the node a resumed log's position left, entered now, or the current one.
template <typename Tables>
auto& origin_node(Tables& store, Console& console, LogFileState& state) {
  if (state.resumed.node_pending)
    look_up_named_node(store, console, state, state.resumed.node_address);
  return current_node(store);
}

// Makes "local/unk" the current node. Nodes are only added while logs are
// read, so the position where it was found stays right; it is checked all
// the same.
template <typename Tables>
void look_up_local_node(Tables& store, Console& console, LogFileState& state) {
  state.resumed.node_pending = false;
  int32_t at = state.local_node;
  if (at >= 0 && at < store.nodes.count() && store.nodes.at(at).address == kLocalNode) {
    store.nodes.current = at;
    return;
  }
  look_up_node(store, console, kLocalNode);
  state.local_node = store.nodes.current;
}

// The node an area line charges: the packet's origin, else "local/unk".
template <typename Tables>
auto& area_line_node(Tables& store, Console& console, LogFileState& state) {
  if (state.context.origin_known) return origin_node(store, console, state);
  look_up_local_node(store, console, state);
  return current_node(store);
}

// A run begin or end line: the day of the lines after it.
template <typename Tables>
void run_line(Tables& store, Console& console, LogFileState& state, LineWords& words) {
  state.context.origin_known = false;
  state.resumed.day_pending = false;
  take_second_and_third(words);
  look_up_date(store, console, words.second);
  day_named(store);
  record_time_of_day(store, words.third);
}

// A run begin line: the run counts in its hour, which is the hour of the
// lines of the run.
template <typename Tables>
void run_begin(Tables& store, Console& console, LogFileState& state, LineWords& words) {
  run_line(store, console, state, words);
  store.hours.hour = hour_of_time(words.third);
  count_hour_run(store.hours, current_day(store).id);
}

template <typename Tables>
void run_end(Tables& store, Console& console, LogFileState& state, LineWords& words,
             std::string_view line) {
  run_line(store, console, state, words);
  DateStats& d = current_day(store);
  ++d.run_count;
  // The lines after it, up to the next run, count in the hour it ended.
  store.hours.hour = hour_of_time(words.third);
  ScanCursor at;
  uint32_t seconds = 0;
  if (find_literal(line, " (", at) && scan_number_after(at, " (", seconds)) {
    if (seconds > kLongestRunSeconds) {
      console_print(console, "    unusual execute time of %lu seconds ignored\n",
                    static_cast<unsigned long>(seconds));
    } else {
      d.run_seconds += seconds;
      if (state.context.run_kind == 1) d.toss_seconds += seconds;
      else if (state.context.run_kind == 2) d.scan_seconds += seconds;
      else if (state.context.run_kind == 3) d.toss_scan_seconds += seconds;
    }
  }
  state.context = LineContext{};  // all of it set by the line
}

// Counts a packet line; true when it named the packet's origin, which is
// then the current node. `counted` tells whether it counted anything.
template <typename Tables>
bool inbound_packet(Tables& store, Console& console, LogFileState& state,
                    std::string_view line, bool& counted) {
  ScanCursor at;
  if (!find_literal(line, ".PKT ", at)) return false;
  if (!find_literal(line, " S=", at)) return false;
  counted = true;
  enter_pending_day(store, console, state);
  uint32_t size = 0;
  if (!scan_number_after(at, " S=", size)) {
    look_up_local_node(store, console, state);
    ++current_node(store).packet_count;
    note_node_packet(store, store.nodes.current, store.dates.current_record().id);
    return false;
  }
  DateStats& d = current_day(store);
  d.packet_bytes += size;
  ++d.packet_count;
  std::string_view address;
  if (find_literal(line, " D=", at) && scan_word_after(at, " D=", address)) {
    look_up_named_node(store, console, state, address);
    current_node(store).dest_bytes += size;
  }
  if (!find_literal(line, " O=", at) || !scan_word_after(at, " O=", address)) return false;
  look_up_named_node(store, console, state, address);
  auto& origin = current_node(store);
  origin.packet_bytes += size;
  ++origin.packet_count;
  note_node_packet(store, store.nodes.current, d.id);
  return true;
}

template <typename Tables>
bool mail_bundle(Tables& store, Console& console, LogFileState& state, std::string_view line) {
  ScanCursor at;
  uint32_t bytes = 0;
  if (!find_literal(line, "; ", at) || !scan_number_after(at, "; ", bytes)) return false;
  enter_pending_day(store, console, state);
  DateStats& d = current_day(store);
  d.bundle_bytes += bytes;
  ++d.bundle_count;
  return true;
}

// The usual second word of an area line, with the one space after it.
constexpr std::string_view kEchoMailWord = "EchoMail: ";

template <typename Tables>
bool count_area_line(Tables& store, Console& console, LogFileState& state, std::string_view tag,
                     uint32_t in, uint32_t sent, uint32_t dupes);

// True when the line counted.
template <typename Tables>
bool echomail_area(Tables& store, Console& console, LogFileState& state,
                   LineWords& words) {
  if (words.end - words.p > static_cast<ptrdiff_t>(kEchoMailWord.size()) &&
      same_bytes(words.p, kEchoMailWord.data(), kEchoMailWord.size()) &&
      !is_white(static_cast<unsigned char>(words.p[kEchoMailWord.size()]))) {
    // What splitting the words would give, without looking at them again.
    words.second = kEchoMailWord.substr(0, kEchoMailWord.size() - 1);
    words.p = next_word(words.p + kEchoMailWord.size(), words.end, words.third, kThirdWordLength);
  } else {
    take_second_and_third(words);
    if (words.second.empty() || words.second[0] != 'E') return false;
  }
  std::string_view tag = words.third;
  ScanCursor c{words.p, words.end};
  scan_space(c);
  if (scan_char(c, '#')) scan_space(c);
  c.p = skip_run(c.p, c.end, '.');
  scan_space(c);
  if (c.p >= c.end) return false;

  // "%lu (Sent=%lu) (Dupes=%lu)"
  uint32_t in = 0, sent = 0, dupes = 0;
  if (scan_unsigned(c, in) && scan_text(c, " (Sent=") && scan_unsigned(c, sent) &&
      scan_text(c, ") (Dupes="))
    scan_unsigned(c, dupes);
  return count_area_line(store, console, state, tag, in, sent, dupes);
}

// The digits at `p` as a number modulo 2^32, as scan_unsigned reads them;
// false when there is none.
[[gnu::always_inline]] inline bool take_digits(const char*& p, const char* end, uint32_t& value) {
  if (p >= end || static_cast<unsigned>(*p - '0') > 9u) return false;
  uint32_t v = 0;
  do {
    v = v * 10u + static_cast<uint32_t>(*p - '0');
    ++p;
  } while (p < end && static_cast<unsigned>(*p - '0') <= 9u);
  value = v;
  return true;
}

// The usual line of an area, "+ EchoMail: TAG ..... 12 (Sent=3) (Dupes=0)":
// its tag and three numbers, read in one pass, as the words and the
// numbers of echomail_area give them; false for any other form (the
// spaces there are one each, the dots may be none), which is left to it.
bool read_usual_area_line(std::string_view line, std::string_view& tag, uint32_t& in,
                          uint32_t& sent, uint32_t& dupes) {
  constexpr std::string_view kStart = "+ EchoMail: ";
  constexpr std::string_view kSent = " (Sent=";
  constexpr std::string_view kDupes = ") (Dupes=";
  const char* p = line.data();
  const char* end = p + line.size();
  if (line.size() <= kStart.size() || !same_bytes(p, kStart.data(), kStart.size())) return false;
  p += kStart.size();
  const char* tag_end = skip_word(p, end);
  if (tag_end == p || tag_end == end || *tag_end != ' ' ||
      static_cast<size_t>(tag_end - p) > kThirdWordLength)
    return false;
  tag = std::string_view(p, static_cast<size_t>(tag_end - p));
  p = skip_run(tag_end + 1, end, '.');
  if (p == tag_end + 1) --p;  // no dots: the one space is the one before the number
  if (end - p < 2 || *p != ' ') return false;
  ++p;
  if (!take_digits(p, end, in)) return false;
  if (end - p < static_cast<ptrdiff_t>(kSent.size()) || !same_bytes(p, kSent.data(), kSent.size()))
    return false;
  p += kSent.size();
  if (!take_digits(p, end, sent)) return false;
  if (end - p < static_cast<ptrdiff_t>(kDupes.size()) ||
      !same_bytes(p, kDupes.data(), kDupes.size()))
    return false;
  p += kDupes.size();
  return take_digits(p, end, dupes);
}

// What an area line counts, once read.
template <typename Tables>
bool count_area_line(Tables& store, Console& console, LogFileState& state, std::string_view tag,
                     uint32_t in, uint32_t sent, uint32_t dupes) {
  enter_pending_day(store, console, state);
  FoldedAreaTag folded(tag);
  std::string_view area_tag = folded.text();
  look_up_area(store, console, folded);

  auto& area = current_area(store);
  DateStats& d = current_day(store);
  area.echo_in += in;
  count_area_day(store, area, d.id, in);
  area.echo_sent += sent;
  area.echo_dupes += dupes;
  if ((in | sent | dupes) != 0) note_area_traffic(store, area.number, d.id);

  d.echo_in += in;
  d.echo_sent += sent;
  d.echo_dupes += dupes;
  count_hour_echo(store.hours, d.id, in);

  auto& n = area_line_node(store, console, state);
  n.echo_in += in;
  n.echo_sent += sent;
  n.echo_dupes += dupes;
  if (dupes != 0) add_area_dupe_count(store, store.nodes.current, area, area_tag, dupes);
  return true;
}

// The kind of run a totals line states; `understood` tells whether the line
// was one.
int16_t totals_run_kind(std::string_view line, LineWords& words, bool& understood) {
  take_second_and_third(words);
  if (!equal_folded(words.second, "Totals")) return 0;
  ScanCursor at;
  if (!find_literal(line, "(EMail=", at)) return 0;
  static constexpr std::string_view kTotalsLiterals[] = {"(EMail=", ") (Sent=", ") (Dupes="};
  uint32_t counts[3] = {0, 0, 0};
  int read = scan_numbers(at, kTotalsLiterals, counts, 3);
  if (read < 2) return 0;
  understood = true;
  bool tossed = counts[0] > 0 || (read == 3 && counts[2] > 0);
  bool scanned = counts[1] > 0;
  if (tossed && scanned) return 3;
  if (scanned) return 2;
  if (tossed) return 1;
  return 0;
}

// The number after ". " on a netmail line, if there is one.
bool netmail_count(std::string_view line, uint32_t& count) {
  ScanCursor at;
  return find_literal(line, ". ", at) && scan_number_after(at, ". ", count);
}

}  // namespace

template <typename Tables>
bool interpret_line(Tables& store, Console& console, LogFileState& state, std::string_view line) {
  // The usual area line, read in one pass, counts as the general reading
  // below would count it.
  std::string_view tag;
  uint32_t in, sent, dupes;
  if (!state.period && read_usual_area_line(line, tag, in, sent, dupes)) {
    if (store.dates.count() == 0 && !state.resumed.day_pending) return false;
    return count_area_line(store, console, state, tag, in, sent, dupes);
  }

  LineWords words{line.data(), line.data() + line.size(), {}, {}};
  std::string_view first;
  words.p = next_word(words.p, words.end, first, kFirstWordLength);
  if (first.empty()) return true;  // a blank line holds nothing to understand
  if (state.period && !log_line_in_period(*state.period, console, first[0], words.p, words.end)) {
    state.period_left_out = true;
    return true;
  }

  // Lines that count into the current day have none before the first run
  // begin or run end line (and without history): they change the per-file
  // state as always but count nothing and create no record.
  bool no_day = store.dates.count() == 0 && !state.resumed.day_pending;
  uint32_t n = 0;
  bool counted = false;
  switch (first[0]) {
    case 'B':
      run_begin(store, console, state, words);
      return true;
    case 'E':
      run_end(store, console, state, words, line);
      return true;
    case '@':
      state.context.origin_known = false;
      if (no_day) return false;
      state.context.origin_known = inbound_packet(store, console, state, line, counted);
      return counted;
    case '&':
      state.context.origin_known = false;
      return !no_day && mail_bundle(store, console, state, line);
    case '+':
      return !no_day && echomail_area(store, console, state, words);
    case '*':
      state.context.run_kind = totals_run_kind(line, words, counted);
      return counted;
    case '#':
      if (no_day) return false;
      take_second_and_third(words);
      if (!equal_folded(words.second, "Netmail") && !equal_folded(words.third, "addressed"))
        return false;
      if (!netmail_count(line, n)) return false;
      enter_pending_day(store, console, state);
      current_day(store).netmail_in += n;
      if (state.context.origin_known) origin_node(store, console, state).netmail_in += n;
      return true;
    case '%':
      if (no_day) return false;
      take_second_and_third(words);
      if (!equal_folded(words.second, "PACK:") || !equal_folded(words.third, "Sent"))
        return false;
      if (!netmail_count(line, n)) return false;
      enter_pending_day(store, console, state);
      current_day(store).netmail_out += n;
      if (state.context.origin_known) origin_node(store, console, state).netmail_out += n;
      return true;
    default:
      return false;
  }
}

bool interpret_log_line(StatsStore& store, Console& console, LogFileState& state,
                        std::string_view line) {
  return interpret_line(store, console, state, line);
}

bool interpret_part_line(PartTables& part, Console& console, LogFileState& state,
                         std::string_view line) {
  return interpret_line(part, console, state, line);
}

bool run_line_day(std::string_view line, std::string_view& key) {
  const char* end = line.data() + line.size();
  std::string_view first;
  const char* p = next_word(line.data(), end, first, kFirstWordLength);
  if (first.empty() || (first[0] != 'B' && first[0] != 'E')) return false;
  next_word(p, end, key, kDateKeyLength);  // the second word, as the day table cuts it
  return true;
}

// The time a run begin or end line gives: its third word.
static std::string_view run_line_time(std::string_view line) {
  const char* end = line.data() + line.size();
  std::string_view word;
  const char* p = next_word(line.data(), end, word, kFirstWordLength);
  p = next_word(p, end, word, kSecondWordLength);
  next_word(p, end, word, kThirdWordLength);
  return word;
}

bool line_sets_context(std::string_view line, const DaySelection* period) {
  const char* end = line.data() + line.size();
  const char* p = skip_white(line.data(), end);
  if (p == end || *p != 'E') return false;
  if (!period) return true;
  std::string_view key;
  run_line_day(line, key);
  return day_key_selected(*period, key);
}

template <typename Tables>
static void start_after(Tables& store, Console& console, LogFileState& state,
                        std::string_view line) {
  std::string_view key;
  run_line_day(line, key);
  store.hours.hour = hour_of_time(run_line_time(line));
  state.context = LineContext{};
  state.local_node = -1;
  state.period_left_out = false;
  state.resumed = ResumedCurrent{};
  if (state.period) state.period->outside = false;
  look_up_date(store, console, key);
}

void start_after_context_line(StatsStore& store, Console& console, LogFileState& state,
                              std::string_view line) {
  start_after(store, console, state, line);
}

void start_after_context_line(PartTables& part, Console& console, LogFileState& state,
                              std::string_view line) {
  start_after(part, console, state, line);
}

LogPartEnd log_part_end(const LogFileState& part) {
  return LogPartEnd{part.context, part.period && part.period->outside, part.period_left_out};
}

void continue_after_part(LogFileState& state, const LogPartEnd& end) {
  state.resumed.day_pending = false;  // the part began after a line that set its day
  state.context = end.context;
  state.local_node = -1;  // it named a place in the part's own node table
  if (state.period) state.period->outside = end.period_outside;
  if (end.period_left_out) state.period_left_out = true;
}

void resume_day_and_node(LogFileState& state, std::string_view day_key,
                         std::string_view node_address) {
  state.resumed.day_pending = !day_key.empty();
  state.resumed.day_key.assign(day_key);
  state.resumed.node_pending = !node_address.empty();
  state.resumed.node_address.assign(node_address);
}

void current_node_replaced(LogFileState& state) { state.resumed.node_pending = false; }

std::string_view current_day_key(const StatsStore& store, const LogFileState& state) {
  if (state.resumed.day_pending) return state.resumed.day_key;
  return store.dates.count() > 0 ? std::string_view(store.dates.at(store.dates.current).date)
                                 : std::string_view();
}

std::string_view current_node_address(const StatsStore& store, const LogFileState& state) {
  if (state.resumed.node_pending) return state.resumed.node_address;
  return store.nodes.count() > 0 ? std::string_view(store.nodes.at(store.nodes.current).address)
                                 : std::string_view();
}
