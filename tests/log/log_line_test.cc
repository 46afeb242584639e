/*
 * Checks interpret_log_line by what single log lines change in the store, in the per-file state
 * and in the console text. For the table-driven tests a Snapshot flattens store and state into
 * text entries, step() takes one before and one after the line, and changes() yields the
 * difference to compare with the expected words. The day, origin and run kind left by earlier
 * lines decide where later lines count, so the order of the fed lines is part of each test. The
 * remaining tests feed a sequence and look at the records, daily counts, hours or context
 * directly.
 */
#include "log/log_line.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "period/calendar.h"
#include "stats/daily_counts.h"
#include "stats/tables.h"

namespace {

// Every counter of the store, each record's counters under its key, plus the
// table sizes, current records and per-file state. Zero counters are left out.
using Snapshot = std::map<std::string, std::string>;

// Leaving zeros out makes a missing key and a zero counter equal for changes(). A new record
// without counts therefore shows up just through its table size and the current record.
void put(Snapshot& s, const std::string& key, uint64_t value) {
  if (value != 0) s[key] = std::to_string(value);
}

// The store is not const because settle_dupe_lists runs on it, and it has to run before the dupe
// entries are read further down. Keys carry the record's own date, tag or address instead of its
// index, so expected entries can be written without knowing the table order.
Snapshot snapshot(StatsStore& store, const LogFileState& state) {
  settle_dupe_lists(store);
  Snapshot s;
  put(s, "dates", static_cast<uint64_t>(store.dates.count()));
  put(s, "areas", static_cast<uint64_t>(store.areas.count()));
  put(s, "nodes", static_cast<uint64_t>(store.nodes.count()));
  // These three entries are text and bypass put(). The current index is followed only when its
  // table holds a record; with an empty table the entry is missing, and the first record added
  // makes it appear as a change.
  if (store.dates.count() > 0) s["cur.date"] = store.dates.at(store.dates.current).date;
  if (store.areas.count() > 0) s["cur.area"] = store.areas.at(store.areas.current).tag;
  if (store.nodes.count() > 0) s["cur.node"] = store.nodes.at(store.nodes.current).address;
  // The context belongs to the state of the file being read, not to the store. Having it in the
  // same snapshot lets one comparison catch a line that counts nothing but still clears the origin
  // or the run kind.
  put(s, "origin_known", state.context.origin_known ? 1 : 0);
  put(s, "run_kind", static_cast<uint64_t>(state.context.run_kind));
  for (int i = 0; i < store.dates.count(); ++i) {
    const DateStats& d = store.dates.at(i);
    std::string k = std::string("day.") + d.date + ".";
    put(s, k + "earliest_time", d.earliest_time);
    put(s, k + "latest_time", d.latest_time);
    put(s, k + "echo_in", d.echo_in);
    put(s, k + "echo_sent", d.echo_sent);
    put(s, k + "echo_dupes", d.echo_dupes);
    put(s, k + "bundle_bytes", d.bundle_bytes);
    put(s, k + "bundle_count", d.bundle_count);
    put(s, k + "packet_bytes", d.packet_bytes);
    put(s, k + "packet_count", d.packet_count);
    put(s, k + "run_seconds", d.run_seconds);
    put(s, k + "run_count", d.run_count);
    put(s, k + "netmail_in", d.netmail_in);
    put(s, k + "netmail_out", d.netmail_out);
    put(s, k + "toss_seconds", d.toss_seconds);
    put(s, k + "scan_seconds", d.scan_seconds);
    put(s, k + "toss_scan_seconds", d.toss_scan_seconds);
  }
  for (int i = 0; i < store.areas.count(); ++i) {
    const AreaStats& a = store.areas.at(i);
    std::string k = "area." + a.tag + ".";
    put(s, k + "echo_in", a.echo_in);
    put(s, k + "echo_sent", a.echo_sent);
    put(s, k + "echo_dupes", a.echo_dupes);
    put(s, k + "link_count", a.link_count);
    std::vector<DayCount> days;
    // The daily counts are fetched as pairs of day number and count. Days are numbered from 0 in
    // the order they were first met, so 12 messages on the first day give daily_in[0]=12.
    area_day_counts(store, a, days);
    for (const DayCount& day : days)
      put(s, k + "daily_in[" + std::to_string(day.day) + "]", day.count);
  }
  for (int i = 0; i < store.nodes.count(); ++i) {
    const NodeStats& n = store.nodes.at(i);
    std::string k = "node." + n.address + ".";
    put(s, k + "echo_in", n.echo_in);
    put(s, k + "echo_sent", n.echo_sent);
    put(s, k + "echo_dupes", n.echo_dupes);
    put(s, k + "reserved_4", n.reserved_4);
    put(s, k + "reserved_5", n.reserved_5);
    put(s, k + "packet_bytes", n.packet_bytes);
    put(s, k + "packet_count", n.packet_count);
    put(s, k + "dest_bytes", n.dest_bytes);
    put(s, k + "netmail_in", n.netmail_in);
    put(s, k + "netmail_out", n.netmail_out);
    // An entry's tag is looked up through the store, which gives keys such as
    // node.1:234/99.dupe.SYSOP_CHAT: the dupes a node sent in one area.
    for (const DupeEntry& e : n.dupe_list) put(s, k + "dupe." + std::string(dupe_tag(store, e)), e.count);
  }
  return s;
}

// The entries that differ between two snapshots, as "key=new value".
std::set<std::string> changes(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> out;
  // The keys of both snapshots are joined, because a counter that rises from zero exists only in
  // the second and one that falls to zero only in the first.
  std::set<std::string> keys;
  for (const auto& [k, v] : before) keys.insert(k);
  for (const auto& [k, v] : after) keys.insert(k);
  for (const std::string& k : keys) {
    auto b = before.find(k);
    auto a = after.find(k);
    // A key missing on one side reads as "0". An origin that was known and is cleared thus comes
    // out as "origin_known=0", although the later snapshot has no such entry.
    std::string bv = b == before.end() ? "0" : b->second;
    std::string av = a == after.end() ? "0" : a->second;
    if (bv != av) out.insert(k + "=" + av);
  }
  return out;
}

// Turns an expected text into the same kind of set that changes() returns, so neither the order
// nor the spacing of the entries matters. An empty text gives an empty set, which states that the
// line changes nothing at all. No expected value may contain white space.
std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// GoogleTest builds a new fixture for each test, so a test starts with an empty store and state;
// within one test both carry over from line to line unless it resets them.
struct LogLineTest : ::testing::Test {
  StatsStore store;
  LogFileState state;
  std::string out;
  Console console{stdout, &out};

  void feed(const std::string& line) { interpret_log_line(store, console, state, line); }

  // Feeds one line and returns what it changed; the console text it printed
  // goes to `printed`.
  std::set<std::string> step(const std::string& line, std::string& printed) {
    // The first snapshot has to be taken before the feed, and the console text is emptied so that
    // `printed` holds just what this line wrote, not the output of set-up lines.
    Snapshot before = snapshot(store, state);
    out.clear();
    feed(line);
    printed = out;
    return changes(before, snapshot(store, state));
  }
};

struct LineCase {
  const char* line;
  // The values are the new totals after the line, not the amounts it added.
  const char* changes;  // "key=value" entries, any order
  const char* console = "";
};

// One log walked from top to bottom, each line building on the totals of those before it. An entry
// not listed for a line must stay unchanged, so the test also fails on a counter that moves when
// it should not. Moving or removing a row changes the expected totals of the rows below.
TEST_F(LogLineTest, WorkedExampleLineByLine) {
  // Times are seconds since midnight: 21:30:05 is 75600 + 1800 + 5 = 77405. A new day starts with
  // 20865 as its earliest time, which that later time does not lower. The packet line handles D=
  // before O=, so the origin ends up as the current node. Once the bundle line clears the origin,
  // the next area line goes to local/unk; the day still adds up, 12 + 3 + 5 = 20. The totals line
  // sets run kind 3, so the 247 seconds also go to toss_scan_seconds.
  const LineCase walk[] = {
      {"B 01-17-1994 21:30:05 begin",
       "dates=1 cur.date=01-17-1994 day.01-17-1994.earliest_time=20865 "
       "day.01-17-1994.latest_time=77405",
       "  processing 01-17-1994\n"},
      {"@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99",
       "day.01-17-1994.packet_bytes=10240 day.01-17-1994.packet_count=1 nodes=2 "
       "node.1:234/5.dest_bytes=10240 node.1:234/99.packet_bytes=10240 "
       "node.1:234/99.packet_count=1 cur.node=1:234/99 origin_known=1"},
      {"+ EchoMail: sysop_chat ....... 12 (Sent=24) (Dupes=1)",
       "areas=1 cur.area=SYSOP_CHAT area.SYSOP_CHAT.echo_in=12 area.SYSOP_CHAT.daily_in[0]=12 "
       "area.SYSOP_CHAT.echo_sent=24 area.SYSOP_CHAT.echo_dupes=1 "
       "day.01-17-1994.echo_in=12 day.01-17-1994.echo_sent=24 day.01-17-1994.echo_dupes=1 "
       "node.1:234/99.echo_in=12 node.1:234/99.echo_sent=24 node.1:234/99.echo_dupes=1 "
       "node.1:234/99.dupe.SYSOP_CHAT=1"},
      {"+ Echo TECH_TALK # 3",
       "areas=2 cur.area=TECH_TALK area.TECH_TALK.echo_in=3 area.TECH_TALK.daily_in[0]=3 "
       "day.01-17-1994.echo_in=15 node.1:234/99.echo_in=15"},
      {"# Mail addressed to Sysop. 2",
       "day.01-17-1994.netmail_in=2 node.1:234/99.netmail_in=2"},
      {"% PACK: Sent 1:234/5. 4", "day.01-17-1994.netmail_out=4 node.1:234/99.netmail_out=4"},
      {"& 0000ffff.mo1; 45821b",
       "origin_known=0 day.01-17-1994.bundle_bytes=45821 day.01-17-1994.bundle_count=1"},
      {"+ EchoMail: TECH_TALK 5 (Sent=0) (Dupes=2)",
       "nodes=3 cur.node=local/unk area.TECH_TALK.echo_in=8 area.TECH_TALK.daily_in[0]=8 "
       "area.TECH_TALK.echo_dupes=2 day.01-17-1994.echo_in=20 day.01-17-1994.echo_dupes=3 "
       "node.local/unk.echo_in=5 node.local/unk.echo_dupes=2 node.local/unk.dupe.TECH_TALK=2"},
      {"* Totals (EMail=20) (Sent=24) (Dupes=3)", "run_kind=3"},
      {"E 01-17-1994 21:34:12 end (247 sec)",
       "day.01-17-1994.latest_time=77652 day.01-17-1994.run_count=1 "
       "day.01-17-1994.run_seconds=247 day.01-17-1994.toss_scan_seconds=247 run_kind=0"},
      {"E 01-17-1994 23:59:00 end (30000 sec)",
       "day.01-17-1994.latest_time=86340 day.01-17-1994.run_count=2",
       "    unusual execute time of 30000 seconds ignored\n"},
      {"! anything else", ""},
  };
  for (const LineCase& c : walk) {
    SCOPED_TRACE(c.line);
    std::string printed;
    // step() fills `printed` while this comparison runs, so the console check has to come after
    // it.
    EXPECT_EQ(step(c.line, printed), words_of(c.changes));
    EXPECT_EQ(printed, c.console);
  }
}

// Each case feeds its set-up lines, then the line under test, and checks
// only what that last line changed.
struct FailingCase {
  const char* name;
  // Fed without any check; these lines just bring store and state to the point where the line
  // under test is of interest.
  std::vector<std::string> before;
  const char* line;
  const char* changes;
  const char* console = "";
};

// Most rows here cover a line that breaks off part way. What was done before the failing test
// stays done: a packet line without .PKT still clears the origin, and an area line still creates
// its area when no number follows the tag. Near misses that are read in full stand beside them to
// mark the border.
TEST_F(LogLineTest, LinesStopAtTheirFirstFailingTest) {
  // Creates the day with latest_time 77405. Rows that end a run at 22:00:00 therefore expect
  // 79200, while one at 01:00:00 leaves the latest time alone and lowers the earliest from 20865
  // to 3600.
  const std::string day = "B 01-17-1994 21:30:05";
  // Gives the day one packet of 7 bytes and makes 2:5/6 the first node and the known origin. After
  // it a second packet of 100 bytes yields packet_bytes=107 and packet_count=2, and a newly met
  // node yields nodes=2.
  const std::string origin = "@ a.PKT S=7b O=2:5/6";
  // Leaves run kind 3, so a row can show the kind going back to 0.
  const std::string toss_scan = "* Totals (EMail=1) (Sent=1)";
  // Numbers wrap modulo 2^32: 4294967301 is 2^32 + 5 and counts as 5. In "+ EchoMailTAG 2
  // (Sent=1)" the whole of EchoMailTAG is the second word, so the tag is "2", and as no number
  // follows, its counts stay zero. A run of 20864 seconds is the longest the rows show as counted;
  // 20865 is reported and adds no seconds, yet the run itself still counts. The run kind picks
  // where the seconds go: 1 to toss_seconds, 2 to scan_seconds, and with kind 0 to run_seconds
  // alone.
  const FailingCase cases[] = {
      {"packet without .PKT still clears the origin", {day, origin},
       "@ 01ab23cd.pkt S=10240b D=1:234/5 O=1:234/99", "origin_known=0"},
      {"packet without S=", {day, origin}, "@ 01ab23cd.PKT s=10240b O=1:234/99",
       "origin_known=0"},
      {"S= without a number counts a packet for local/unk only", {day, origin},
       "@ 01ab23cd.PKT S=b D=1:234/5 O=1:234/99",
       "origin_known=0 nodes=2 cur.node=local/unk node.local/unk.packet_count=1"},
      {"no O= counts day and destination only", {day, origin},
       "@ 01ab23cd.PKT S=100b D=1:234/5",
       "origin_known=0 nodes=2 cur.node=1:234/5 node.1:234/5.dest_bytes=100 "
       "day.01-17-1994.packet_bytes=107 day.01-17-1994.packet_count=2"},
      {"area lines after a packet without origin go to local/unk",
       {day, origin, "@ 01ab23cd.PKT S=100b D=1:234/5"}, "+ EchoMail: TAG 3",
       "areas=1 cur.area=TAG area.TAG.echo_in=3 area.TAG.daily_in[0]=3 "
       "day.01-17-1994.echo_in=3 nodes=3 cur.node=local/unk node.local/unk.echo_in=3"},
      {"O= without an address", {day}, "@ 01ab23cd.PKT S=100b O=",
       "day.01-17-1994.packet_bytes=100 day.01-17-1994.packet_count=1"},
      {"D= without an address", {day}, "@ 01ab23cd.PKT S=100b D= ",
       "day.01-17-1994.packet_bytes=100 day.01-17-1994.packet_count=1"},
      {"packet size wraps modulo 2^32", {day}, "@ x.PKT S=4294967301b",
       "day.01-17-1994.packet_bytes=5 day.01-17-1994.packet_count=1"},
      {"first occurrence of S= counts", {day}, "@ x.PKT S=x S=5b", "nodes=1 cur.node=local/unk "
       "node.local/unk.packet_count=1"},
      {"area line whose second word is not upper-case E", {day, origin}, "+ echo: TAG 5", ""},
      {"area line with a tag and no number", {day, origin}, "+ EchoMail: TAG", ""},
      {"area line with a tag followed by dots", {day, origin}, "+ EchoMail: TAG .....  ", ""},
      {"area line with a tag followed by # only", {day, origin}, "+ EchoMail: TAG # ", ""},
      {"area line without a tag", {day, origin}, "+ EchoMail:", ""},
      {"area line with only white space after the second word", {day, origin}, "+ EchoMail: \t",
       ""},
      {"area line with a run of white space before the tag", {day, origin},
       "+  EchoMail:  \tTAG 2",
       "areas=1 cur.area=TAG area.TAG.echo_in=2 area.TAG.daily_in[0]=2 "
       "day.01-17-1994.echo_in=2 node.2:5/6.echo_in=2"},
      {"area line whose second word only begins like the usual one", {day, origin},
       "+ EchoMailTAG 2 (Sent=1)",
       "areas=1 cur.area=2"},
      {"area text that is no number creates the area with zero counts", {day},
       "+ EchoMail: TAG none", "areas=1 cur.area=TAG nodes=1 cur.node=local/unk"},
      {"area tag case folds into one area", {day, origin, "+ EchoMail: SYSOP_CHAT 1"},
       "+ EchoMail: sysop_chat 2",
       "area.SYSOP_CHAT.echo_in=3 area.SYSOP_CHAT.daily_in[0]=3 day.01-17-1994.echo_in=3 "
       "node.2:5/6.echo_in=3"},
      {"area numbers stop at the first mismatch", {day, origin},
       "+ EchoMail: TAG 4 (Sent=x) (Dupes=9)",
       "areas=1 cur.area=TAG area.TAG.echo_in=4 area.TAG.daily_in[0]=4 "
       "day.01-17-1994.echo_in=4 node.2:5/6.echo_in=4"},
      // Near the usual form, read in one pass, or left to the reading by words.
      {"usual area line with text after it", {day, origin},
       "+ EchoMail: TAG ..... 12 (Sent=3) (Dupes=4) more",
       "areas=1 cur.area=TAG area.TAG.echo_in=12 area.TAG.daily_in[0]=12 area.TAG.echo_sent=3 "
       "area.TAG.echo_dupes=4 day.01-17-1994.echo_in=12 day.01-17-1994.echo_sent=3 "
       "day.01-17-1994.echo_dupes=4 node.2:5/6.echo_in=12 node.2:5/6.echo_sent=3 "
       "node.2:5/6.echo_dupes=4 node.2:5/6.dupe.TAG=4"},
      {"area line with dots right before the number", {day, origin},
       "+ EchoMail: TAG ....12 (Sent=3) (Dupes=0)",
       "areas=1 cur.area=TAG area.TAG.echo_in=12 area.TAG.daily_in[0]=12 area.TAG.echo_sent=3 "
       "day.01-17-1994.echo_in=12 day.01-17-1994.echo_sent=3 node.2:5/6.echo_in=12 "
       "node.2:5/6.echo_sent=3"},
      {"usual area line whose numbers wrap modulo 2^32", {day, origin},
       "+ EchoMail: TAG . 4294967297 (Sent=4294967298) (Dupes=0)",
       "areas=1 cur.area=TAG area.TAG.echo_in=1 area.TAG.daily_in[0]=1 area.TAG.echo_sent=2 "
       "day.01-17-1994.echo_in=1 day.01-17-1994.echo_sent=2 node.2:5/6.echo_in=1 "
       "node.2:5/6.echo_sent=2"},
      {"area line without its last number", {day, origin}, "+ EchoMail: TAG 3 (Sent=2) (Dupes=)",
       "areas=1 cur.area=TAG area.TAG.echo_in=3 area.TAG.daily_in[0]=3 area.TAG.echo_sent=2 "
       "day.01-17-1994.echo_in=3 day.01-17-1994.echo_sent=2 node.2:5/6.echo_in=3 "
       "node.2:5/6.echo_sent=2"},
      {"area format spaces match any white space", {day, origin},
       "+ EchoMail:\tTAG\t#\t...\t7\t(Sent= 2)(Dupes=\t1)",
       "areas=1 cur.area=TAG area.TAG.echo_in=7 area.TAG.daily_in[0]=7 area.TAG.echo_sent=2 "
       "area.TAG.echo_dupes=1 day.01-17-1994.echo_in=7 day.01-17-1994.echo_sent=2 "
       "day.01-17-1994.echo_dupes=1 node.2:5/6.echo_in=7 node.2:5/6.echo_sent=2 "
       "node.2:5/6.echo_dupes=1 node.2:5/6.dupe.TAG=1"},
      {"bundle without a number still clears the origin", {day, origin},
       "& 0000ffff.mo1; b", "origin_known=0"},
      {"bundle without \"; \"", {day, origin}, "& 0000ffff.mo1 45821b", "origin_known=0"},
      {"other star line clears the run kind", {day, toss_scan}, "* Total (EMail=1) (Sent=1)",
       "run_kind=0"},
      {"totals line without (EMail=", {day, toss_scan}, "* TOTALS EMail=1 Sent=1",
       "run_kind=0"},
      {"run end without \" (\"", {day, toss_scan}, "E 01-17-1994 22:00:00 end",
       "day.01-17-1994.latest_time=79200 day.01-17-1994.run_count=1 run_kind=0"},
      {"run end with \" (\" but no number", {day, toss_scan},
       "E 01-17-1994 22:00:00 end (x) (5 sec)",
       "day.01-17-1994.latest_time=79200 day.01-17-1994.run_count=1 run_kind=0"},
      {"run time 20864 is counted", {day, "* Totals (EMail=1) (Sent=0)"},
       "E 01-17-1994 22:00:00 end (20864 sec)",
       "day.01-17-1994.latest_time=79200 day.01-17-1994.run_count=1 "
       "day.01-17-1994.run_seconds=20864 day.01-17-1994.toss_seconds=20864 run_kind=0"},
      {"run time 20865 is reported and dropped", {day, "* Totals (EMail=0) (Sent=1)"},
       "E 01-17-1994 22:00:00 end (20865 sec)",
       "day.01-17-1994.latest_time=79200 day.01-17-1994.run_count=1 run_kind=0",
       "    unusual execute time of 20865 seconds ignored\n"},
      {"scan-only run time", {day, "* Totals (EMail=0) (Sent=1)"},
       "E 01-17-1994 01:00:00 end (60 sec)",
       "day.01-17-1994.earliest_time=3600 day.01-17-1994.run_count=1 "
       "day.01-17-1994.run_seconds=60 day.01-17-1994.scan_seconds=60 run_kind=0"},
      {"run end of another day, seen as Exit", {day, origin}, "Exit 01-18-1994 21:00:00 (9 sec)",
       "dates=2 cur.date=01-18-1994 origin_known=0 day.01-18-1994.earliest_time=20865 "
       "day.01-18-1994.latest_time=75600 day.01-18-1994.run_count=1 "
       "day.01-18-1994.run_seconds=9",
       "  processing 01-18-1994\n"},
      {"run begin adds its second word as a day whatever it is", {day, origin}, "B begin",
       "dates=2 cur.date=begin origin_known=0 day.begin.earliest_time=20865",
       "  processing begin\n"},
      {"lower-case b is no run begin", {day, origin}, "b 01-18-1994 21:00:00", ""},
      {"empty and white lines", {day, origin}, " \t\r ", ""},
      {"netmail line with neither word", {day, origin}, "# Mail to Sysop. 3", ""},
      {"netmail line without \". \"", {day, origin}, "# Netmail addressed to Sysop 3", ""},
      {"netmail second word compared without case", {day, origin}, "# NETMAIL in. 3",
       "day.01-17-1994.netmail_in=3 node.2:5/6.netmail_in=3"},
      {"netmail without a known origin counts for the day only", {day}, "# Netmail in. 3",
       "day.01-17-1994.netmail_in=3"},
      {"packed netmail needs both words", {day, origin}, "% PACK: Received 1:2/3. 4", ""},
      {"packed netmail words compared without case", {day, origin}, "% pack: SENT 1:2/3. 4",
       "day.01-17-1994.netmail_out=4 node.2:5/6.netmail_out=4"},
      {"packed netmail without a known origin", {day}, "% PACK: Sent 1:2/3. 4",
       "day.01-17-1994.netmail_out=4"},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row assumes an empty store and a fresh context, so both are replaced here. Without
    // this, totals and known origins would leak from one row into the next.
    store = StatsStore{};
    state = LogFileState{};
    // Console text from these lines needs no clearing here, since step() empties it before the
    // line under test.
    for (const std::string& line : c.before) feed(line);
    std::string printed;
    EXPECT_EQ(step(c.line, printed), words_of(c.changes));
    EXPECT_EQ(printed, c.console);
  }
}

// The parallel reader starts a part of a file of its own after a line that
// sets the context: whatever came before, such a line leaves the context
// start_after_context_line starts the part with, and the line's day.
TEST_F(LogLineTest, ALineThatSetsTheContextLeavesTheSameStateAfterAnything) {
  DaySelection selection;
  selection.active = true;
  // The cases below rely on both bounds, so a date that fails to convert ends the test at once.
  // The first case falls on the first day itself, which shows that this bound belongs to the
  // period.
  ASSERT_TRUE(day_of_date(1994, 1, 17, selection.dates.first));
  ASSERT_TRUE(day_of_date(1994, 1, 31, selection.dates.last));
  selection.non_date_reported = true;
  // The filter points at the selection, and the states below point at the filter, so these locals
  // have to live as long as lines are fed.
  LogPeriodFilter filter{&selection};
  // A line sets the context when its first word begins with a capital E, even after leading
  // blanks, and a second word follows. With a period that word must also be a date inside it. "+
  // EchoMail: E" shows that an E further along the line does not count.
  const struct {
    const char* line;
    bool sets;            // without a period
    bool sets_in_period;  // with the one above
  } cases[] = {
      {"E 01-17-1994 21:34:12 end (247 sec)", true, true},
      {"  E 01-18-1994", true, true},
      {"End 1994-01-20 x", true, true},
      {"E 02-17-1994 10:00:00", true, false},  // a day outside the period
      {"E day1 10:00:00", true, false},        // a day that is no date
      {"B 01-17-1994 21:30:05", false, false},  // keeps the run kind
      {"* Totals (EMail=1) (Sent=1)", false, false},
      {"+ EchoMail: E", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    for (bool with_period : {false, true}) {
      SCOPED_TRACE(std::string(c.line) + (with_period ? " (period)" : ""));
      bool sets = with_period ? c.sets_in_period : c.sets;
      // Asserted for both kinds of line; the comparison of states below makes sense only for those
      // that do set the context.
      ASSERT_EQ(line_sets_context(c.line, with_period ? &selection : nullptr), sets);
      if (!sets) continue;
      StatsStore part;
      LogFileState start;
      if (with_period) start.period = &filter;
      // `part` and `start` play the reader that begins right after this line without having seen
      // anything earlier.
      start_after_context_line(part, console, start, c.line);
      // Just the day of the line itself may exist, and the checks below read it at index 0.
      ASSERT_EQ(part.dates.count(), 1);
      // The line is fed once into an empty state and once after other lines; both must end like
      // `start`. That equality is what allows a file to be split behind such a line.
      for (bool before : {false, true}) {  // a fresh file, or one deep in a run
        store = StatsStore{};
        state = LogFileState{};
        // The filter is shared by `start` and by both rounds, so its flag is put back before each
        // one. In the second round with a period it begins as true, and the line under test has to
        // clear it.
        filter.outside = false;
        if (with_period) {
          state.period = &filter;
          filter.outside = before;
        }
        if (before) {
          feed("B 01-16-1994 10:00:00");
          feed("@ a.PKT S=5b D=1:2/3 O=1:2/4");
          feed("* Totals (EMail=1) (Sent=1)");
          // Set by hand so the round starts from a kind other than 0 whatever the lines above did:
          // 01-16 lies before the period, and there they need not have counted.
          state.context.run_kind = 3;
        }
        feed(c.line);
        EXPECT_FALSE(state.context.origin_known);
        EXPECT_EQ(state.context.run_kind, 0);
        EXPECT_FALSE(filter.outside);
        EXPECT_EQ(state.context.origin_known, start.context.origin_known);
        EXPECT_EQ(state.context.run_kind, start.context.run_kind);
        // The stores may hold different numbers of days, so the comparison is between the current
        // day of one and the single day of the other.
        EXPECT_STREQ(store.dates.at(store.dates.current).date, part.dates.at(0).date);
        // The hour is context too: echomail after the split must land in the same hour either way.
        EXPECT_EQ(store.hours.hour, part.hours.hour);
      }
    }
  }
}

// The kind adds 1 when EMail or Dupes is above zero and 2 when Sent is. EMail=0, Sent=5, Dupes=1
// thus gives 2 + 1 = 3. Without a Sent number it is 0, even with EMail=7. The second word is
// compared without case but must be whole, so "totals:" with its colon does not match.
TEST_F(LogLineTest, TotalsLineStatesTheRunKind) {
  const struct {
    const char* line;
    int16_t kind;
  } cases[] = {
      {"* Totals (EMail=0) (Sent=5)", 2},
      {"* Totals (EMail=0) (Sent=5) (Dupes=1)", 3},
      {"* Totals (EMail=0) (Sent=0) (Dupes=1)", 1},
      {"* Totals (EMail=3) (Sent=0) (Dupes=0)", 1},
      {"* Totals (EMail=0) (Sent=0)", 0},
      {"* Totals (EMail=7)", 0},
      {"* totals: (EMail=7) (Sent=1)", 0},
      {"* totals run (EMail=7)  (Sent=1) (Dupes=0)", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Starting from 9, a value no row expects, shows that a result of 0 was really written and not
    // left over.
    state.context.run_kind = 9;
    feed(c.line);
    EXPECT_EQ(state.context.run_kind, c.kind);
  }
}

// Feeds 45 different days to show that an area keeps a separate count for each. The first number
// runs up to 45, so later days are no calendar dates; without a period the word is taken as it
// stands.
TEST_F(LogLineTest, EveryDayHasItsDailyCount) {
  char line[64];
  for (int i = 0; i < 45; ++i) {
    std::snprintf(line, sizeof line, "B %02d-01-1995 10:00:00", i + 1);
    feed(line);
    feed("+ EchoMail: TAG 2");
  }
  // The reference is kept across the lines below; they name the same tag, so no area is added
  // while it is in use.
  const AreaStats& area = store.areas.at(0);
  EXPECT_EQ(area.echo_in, 90u);
  for (uint32_t day = 0; day < 45; ++day) EXPECT_EQ(area_day_count(store, area, day), 2u) << day;
  // 03-01-1995 was the third day fed and has index 2, so its count becomes 2 + 5 = 7 and the
  // area's total 90 + 5 = 95. Index 45 is past the last day and reads as 0.
  feed("B 03-01-1995 11:00:00");  // a day met again adds to its count
  feed("+ EchoMail: TAG 5");
  feed("+ EchoMail: TAG 0");
  EXPECT_EQ(area.echo_in, 95u);
  EXPECT_EQ(area_day_count(store, area, 2), 7u);
  EXPECT_EQ(area_day_count(store, area, 44), 2u);
  EXPECT_EQ(area_day_count(store, area, 45), 0u);
}

TEST_F(LogLineTest, LinesBeforeTheFirstDayCountNothing) {
  // Set by hand, because a packet line cannot make the origin known while there is no day.
  state.context.origin_known = true;
  const char* lines[] = {"+ EchoMail: TAG 5 (Sent=1) (Dupes=1)", "# Netmail in. 3",
                         "% PACK: Sent 1:2/3. 4"};
  for (const char* l : lines) feed(l);
  EXPECT_TRUE(state.context.origin_known);
  feed("@ a.PKT S=5b D=1:2/3 O=1:2/4");
  EXPECT_FALSE(state.context.origin_known);
  // Set again so that the bundle line is seen to clear it by itself. Packet and bundle lines clear
  // the origin even when they count nothing.
  state.context.origin_known = true;
  feed("& 0000ffff.mo1; 45821b");
  EXPECT_FALSE(state.context.origin_known);
  feed("@ a.PKT S=b");
  // The totals line needs no day: it states the run kind but adds no record.
  feed("* Totals (EMail=1) (Sent=1)");
  EXPECT_EQ(state.context.run_kind, 3);
  EXPECT_EQ(store.areas.count(), 0);
  EXPECT_EQ(store.nodes.count(), 0);
  EXPECT_EQ(store.dates.count(), 0);
  EXPECT_EQ(out, "");
}

// An address keeps 255 characters and a tag 767, the tag also being folded to upper case.
TEST_F(LogLineTest, LongWordsAreCutToTheirBuffers) {
  feed("B 01-17-1994 21:30:05");
  std::string tag(800, 't');
  std::string address(300, '1');
  // The two addresses differ only in their 301st character, past the cut, so origin and
  // destination become one node that gets both the packet and the destination bytes.
  feed("@ x.PKT S=1b O=" + address + " D=" + address + "9");
  feed("+ EchoMail: " + tag + " 4");
  ASSERT_EQ(store.nodes.count(), 1);  // both addresses cut to the same 255 characters
  EXPECT_EQ(store.nodes.at(0).address, std::string(255, '1'));
  EXPECT_EQ(store.nodes.at(0).dest_bytes, 1u);
  EXPECT_EQ(store.nodes.at(0).echo_in, 4u);
  ASSERT_EQ(store.areas.count(), 1);
  EXPECT_EQ(store.areas.at(0).tag, std::string(767, 'T'));
}

// Echomail and runs count in the hour their run began, on its day; the
// lines after a run in the hour it ended; without a time the hour is not
// known.
TEST_F(LogLineTest, EchomailAndRunsCountInTheHourTheirRunBegan) {
  feed("+ EchoMail: A 1");  // no day yet: nothing counted, nothing marked
  feed("B 01-17-1994 23:50:00");
  feed("+ EchoMail: A 5");
  feed("E 01-18-1994 00:10:00 end (1200 sec)");
  feed("+ EchoMail: A 2");  // after the run: the hour of its end
  feed("B 01-18-1994 25:15:00");  // a time past midnight taken as the day's
  feed("+ EchoMail: A 3");
  feed("E 01-18-1994 01:20:00");
  feed("B 01-18-1994 late");  // a run without a time
  feed("+ EchoMail: A 4");
  feed("+ EchoMail: A 0");
  ASSERT_EQ(store.dates.count(), 2);
  // Hours are looked up by the day's id, not by its place in the table.
  const HoursOfDay* first = day_hours(store.hours, store.dates.at(0).id);
  const HoursOfDay* second = day_hours(store.hours, store.dates.at(1).id);
  ASSERT_TRUE(first && second);
  // The run ending at 00:10 on the 18th began at 23:50 on the 17th, so it counts in hour 23 of the
  // first day. The 2 messages after it go to hour 0 of the second day, and 25:15 is taken as hour
  // 1.
  EXPECT_EQ(first->echo_in[23], 5u);
  EXPECT_EQ(first->runs[23], 1u);
  EXPECT_EQ(second->echo_in[0], 2u);
  EXPECT_EQ(second->echo_in[1], 3u);
  EXPECT_EQ(second->runs[1], 1u);
  EXPECT_EQ(std::accumulate(std::begin(second->runs), std::end(second->runs), 0u), 1u);
  EXPECT_TRUE(day_hours_known(store.hours, store.dates.at(0).id));
  // The 4 messages of the run begun "late" have no hour, so the hours of that day do not cover all
  // its mail and the day is marked as not known.
  EXPECT_FALSE(day_hours_known(store.hours, store.dates.at(1).id));
  EXPECT_EQ(store.hours.hour, kNoHour);
}

}  // namespace
