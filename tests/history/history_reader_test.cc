/*
 * Tests reading history files back into the statistics tables, from single records up to runs of
 * several blocks. Most tests write a file into a temporary directory, read it through
 * read_history_file or merge_history into the fixture's store, and compare the counters and the
 * captured console text. The round-trip tests get their file from a filled store through the block
 * writer, so they also hold writer and reader to the same format. Cases that end the process or
 * need fewer rights run in a child.
 */
#include "history/history_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "history/history_block.h"
#include "platform/path.h"
#include "stats/daily_counts.h"
#include "stats/tables.h"
#include "test_support.h"
#include "whole_block.h"

// Every counter of each kind of record, in file order, with its value on
// creation.
static std::vector<uint32_t> counters(const DateStats& d) {
  return {d.earliest_time, d.latest_time, d.echo_in,      d.echo_sent,    d.echo_dupes,
          d.bundle_bytes,  d.bundle_count, d.packet_bytes, d.packet_count, d.run_seconds,
          d.run_count,     d.netmail_in,  d.netmail_out,  d.toss_seconds, d.scan_seconds,
          d.toss_scan_seconds};
}
static std::vector<uint32_t> counters(const NodeStats& n) {
  return {n.echo_in,      n.echo_sent,    n.echo_dupes, n.reserved_4, n.reserved_5,
          n.packet_bytes, n.packet_count, n.dest_bytes, n.netmail_in, n.netmail_out};
}
static std::vector<uint32_t> counters(const StatsStore& store, const AreaStats& a) {
  std::vector<uint32_t> v{a.echo_in, a.echo_sent, a.echo_dupes};
  // Adds one value per date in the store, so two areas compare equal only if their stores hold
  // equally many days.
  for (int k = 0; k < store.dates.count(); ++k) v.push_back(area_day_count(store, a, static_cast<uint32_t>(k)));
  return v;
}
static std::vector<std::pair<std::string, uint32_t>> dupes(const StatsStore& store,
                                                          const NodeStats& n) {
  std::vector<std::pair<std::string, uint32_t>> v;
  // Compares tags by their text, because the numbers behind them belong to one store and may
  // differ in the other.
  for (const DupeEntry& e : n.dupe_list) v.emplace_back(dupe_tag(store, e), e.count);
  return v;
}

// A day read from history into a new record starts from the new-day
// earliest time, to which the record's value is added.
static std::vector<uint32_t> as_read_into_new_day(std::vector<uint32_t> v, uint32_t times = 1) {
  for (uint32_t& x : v) x *= times;
  // Added after the multiplication, since the new day is created once however often its record is
  // merged. A value of 7919 read three times gives 3 * 7919 + kInitialEarliestTime.
  v[0] += kInitialEarliestTime;
  return v;
}

struct HistoryReaderTest : ::testing::Test {
  ScopedTempDir dir;
  std::string out;
  Console console{stdout, &out};
  StatsStore stats;
  DaySelection period;  // none chosen
  std::vector<char> block = std::vector<char>(kHistoryBlockMinimum);
  std::tm when{};
  void SetUp() override {
    // Years count from 1900 and months from 0, so this is 2026-12-21.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 21;
  }
  void read(const std::string& name) {
    read_history_file(console, stats, period, dir.file(name), block.data(), block.size());
  }
};

// A store with every field set to a distinct value.
static StatsStore filled_store() {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
  uint32_t v = 1;
  // 42 days spread over two months of 28: d = 27 gives 1994-01-28, d = 28 gives 1994-02-01 and d =
  // 41 gives 1994-02-14. Each key is ten characters plus the terminating null.
  for (int d = 0; d < 42; ++d) {
    char key[11];
    std::snprintf(key, sizeof key, "1994-%02d-%02d", 1 + d / 28, 1 + d % 28);
    add_date(store, console, key);
    DateStats& day = store.dates.current_record();
    for (uint32_t* c :
         {&day.earliest_time, &day.latest_time, &day.echo_in, &day.echo_sent, &day.echo_dupes,
          &day.bundle_bytes, &day.bundle_count, &day.packet_bytes, &day.packet_count,
          &day.run_seconds, &day.run_count, &day.netmail_in, &day.netmail_out, &day.toss_seconds,
          &day.scan_seconds, &day.toss_scan_seconds})
      *c = v++ * 7919u;
  }
  for (const char* address : {"1:234/5", "2:50/0", "local/unk", "1:234/50"}) {
    add_node(store, console, address);
    NodeStats& node = store.nodes.current_record();
    for (uint32_t* c : {&node.echo_in, &node.echo_sent, &node.echo_dupes, &node.reserved_4,
                        &node.reserved_5, &node.packet_bytes, &node.packet_count,
                        &node.dest_bytes, &node.netmail_in, &node.netmail_out})
      *c = v++ * 104729u;
  }
  add_dupe_count(store, 1, "SYSOP", 3);
  add_dupe_count(store, 1, "sysop", 4);
  // Large enough to overflow when the block is merged three times: 12000000000 wraps modulo 2^32
  // to 3410065408, and the merged count must wrap the same way.
  add_dupe_count(store, 1, "TECH.HELP", 4000000000u);
  add_dupe_count(store, 3, "X", 1);
  for (const char* tag : {"SYSOP", "TECH.HELP", "a.b-c_d", "Z"}) {
    add_area(store, console, tag);
    AreaStats& area = store.areas.current_record();
    area.echo_in = v++;
    area.echo_sent = v++;
    area.echo_dupes = v++;
    // One area skips day 7, which leaves a gap among its day columns. The day's place must survive
    // the round trip, or the later columns would shift.
    for (uint32_t k = 0; k < 42; ++k)
      if (area.number != 3 || k != 7) count_area_day(store, area, k, v++ * 31u);
  }
  return store;
}

TEST_F(HistoryReaderTest, ABlockReadsBackIntoTheSameTables) {
  StatsStore written = filled_store();
  write_file(dir.file("h.dat"), appended_text(whole_blocks(console, written, when)));
  read("H.DAT");
  const StatsStore& got = stats;

  // The sizes are asserted before the loops, which index both stores with the same i.
  ASSERT_EQ(got.dates.count(), written.dates.count());
  for (int i = 0; i < got.dates.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(got.dates.at(i).date, written.dates.at(i).date);
    EXPECT_EQ(counters(got.dates.at(i)), as_read_into_new_day(counters(written.dates.at(i))));
  }
  ASSERT_EQ(got.nodes.count(), written.nodes.count());
  for (int i = 0; i < got.nodes.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got.nodes.at(i).address, written.nodes.at(i).address);
    EXPECT_EQ(counters(got.nodes.at(i)), counters(written.nodes.at(i)));
    EXPECT_EQ(dupes(got, got.nodes.at(i)), dupes(written, written.nodes.at(i)));
  }
  ASSERT_EQ(got.areas.count(), written.areas.count());
  for (int i = 0; i < got.areas.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got.areas.at(i).tag, written.areas.at(i).tag);
    EXPECT_EQ(counters(got, got.areas.at(i)), counters(written, written.areas.at(i)));
  }
  // The file was asked for as H.DAT, yet the message must give the path in lower case.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "collecting data from history file (" + ascii_lower(dir.file("H.DAT")) + ")\n");
  // The last of the 42 days, so progress is reported up to the end of the block.
  EXPECT_NE(out.find("  processing 1994-02-14\n"), std::string::npos);
}

TEST_F(HistoryReaderTest, TheSameBlockTwiceDoublesEveryCounter) {
  StatsStore written = filled_store();
  std::string text = appended_text(whole_blocks(console, written, when));
  write_file(dir.file("a.dat"), text);
  // One block in a.dat and two in b.dat make three merges of the same data, hence the factor 3 in
  // all the expected counters below.
  write_file(dir.file("b.dat"), text + text);
  HistoryMerge merge = merge_history(console, stats, period, dir.file("*.DAT"));
  EXPECT_EQ(merge.files_read, 2);
  EXPECT_EQ(merge.blocks_merged, 3u);

  const StatsStore& got = stats;
  ASSERT_EQ(got.dates.count(), written.dates.count());
  ASSERT_EQ(got.nodes.count(), written.nodes.count());
  ASSERT_EQ(got.areas.count(), written.areas.count());
  for (int i = 0; i < got.dates.count(); ++i)
    EXPECT_EQ(counters(got.dates.at(i)), as_read_into_new_day(counters(written.dates.at(i)), 3));
  for (int i = 0; i < got.nodes.count(); ++i) {
    std::vector<uint32_t> expected = counters(written.nodes.at(i));
    for (uint32_t& x : expected) x *= 3;
    EXPECT_EQ(counters(got.nodes.at(i)), expected);
    auto expected_dupes = dupes(written, written.nodes.at(i));
    for (auto& [tag, count] : expected_dupes) count *= 3;
    EXPECT_EQ(dupes(got, got.nodes.at(i)), expected_dupes);
  }
  for (int i = 0; i < got.areas.count(); ++i) {
    std::vector<uint32_t> expected = counters(written, written.areas.at(i));
    for (uint32_t& x : expected) x *= 3;
    EXPECT_EQ(counters(got, got.areas.at(i)), expected);
  }
  std::string prefix = ascii_lower(dir.path);
  // Position 0 proves that a.dat is read before b.dat.
  EXPECT_EQ(out.find("collecting data from history file (" + prefix + "/a.dat)\n"), 0u);
  EXPECT_NE(out.find("collecting data from history file (" + prefix + "/b.dat)\n"),
            std::string::npos);
}

TEST_F(HistoryReaderTest, LongLinesArriveInPiecesAndCrLfIsTaken) {
  std::string first = "1,01-17-1994,7";
  // A line is handed on in pieces of 8190 characters. The day record is padded to exactly that, so
  // 3,LONG,5,6,7 starts a new piece and counts as a record. The later 3,LONG,1 line splits inside
  // its zeros, and the leftover zeros count nothing. The literal is broken after \x1a because a
  // following 2 would be taken into the hex escape.
  std::string text = "\r\n0,1,2026-12-21,CAIRNLog v1.0\r\n" + first +
                     std::string(8190 - first.size(), ' ') + "3,LONG,5,6,7\r\n" +
                     "2,1:1/1,4\r\n" + "3,LONG,1," + std::string(8190, '0') + "\r\n" +
                     "2,1:1/1,1\x1a" + "2,1:1/1,100\r\n";
  write_file(dir.file("h.dat"), text);
  read("h.dat");
  ASSERT_EQ(stats.dates.count(), 1);
  EXPECT_EQ(stats.dates.at(0).earliest_time, kInitialEarliestTime + 7);
  EXPECT_EQ(stats.dates.at(0).latest_time, 0u);
  ASSERT_EQ(stats.areas.count(), 1);
  // 5 from the piece after the padding and 1 from the long line of zeros.
  EXPECT_EQ(stats.areas.at(0).echo_in, 6u);
  EXPECT_EQ(stats.areas.at(0).echo_sent, 6u);
  EXPECT_EQ(stats.areas.at(0).echo_dupes, 7u);
  EXPECT_EQ(area_day_count(stats, stats.areas.at(0), 0), 0u);
  ASSERT_EQ(stats.nodes.count(), 1);
  // 4 + 1; the 100 stands behind the mark.
  EXPECT_EQ(stats.nodes.at(0).echo_in, 5u);  // nothing after the end-of-file mark
}

TEST_F(HistoryReaderTest, AFileThatCannotBeOpenedIsSkipped) {
  // These files have no header at all, yet their records count.
  write_file(dir.file("a.dat"), "2,1:1/1,1\n");
  write_file(dir.file("b.dat"), "2,1:1/1,10\n");
  write_file(dir.file("c.dat"), "2,1:1/1,100\n");
  // Lets the child enter the directory after it has given up root, so that b.dat alone fails to
  // open.
  chmod(dir.path.c_str(), 0755);
  chmod(dir.file("b.dat").c_str(), 0);
  // The parent sees just the child's stderr and exit code, so the child prints the captured text
  // and the counter there. 101 is 1 + 100: the 10 of b.dat is missing and c.dat was still read.
  std::string prefix = ascii_lower(dir.path);
  // In a child that has no rights to override file modes.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        merge_history(console, stats, period, dir.file("*.dat"));
        fprintf(stderr, "%s[%u]", out.c_str(), stats.nodes.at(0).echo_in);
        _exit(0);
      },
      ::testing::ExitedWithCode(0),
      "^collecting data from history file \\(" + prefix + "/a.dat\\)\n" +
          "can't open history file \\(" + prefix + "/b.dat\\) for read.\n" +
          "collecting data from history file \\(" + prefix + "/c.dat\\)\n" + "\\[101\\]$");
}

// merge_history exits with code 1 here, so the call has to run in a child. The message shows the
// pattern in lower case, and its star and dots are escaped because the expectation is a regular
// expression.
TEST(MergeHistory, NoMatchingFileEndsTheRun) {
  ScopedTempDir dir;
  StatsStore stats;
  DaySelection period;
  EXPECT_EXIT(merge_history(stderr_console(), stats, period, dir.file("NONE*.DAT")), ::testing::ExitedWithCode(1),
              "^cannot locate history filename matching \\(" + ascii_lower(dir.path) +
                  "/none\\*\\.dat\\)\n$");
}

// A header's sixth field, such as 1/2, gives the block's place in its run. A run counts as a whole
// or not at all, and a broken one is told of once, however many of its blocks were found.
TEST_F(HistoryReaderTest, ARunsBlocksCountOnlyWhenAllAreThere) {
  auto block = [](const std::string& place, const std::string& day, int in) {
    return "\n0,1,2026-12-21,CAIRNLog v1.0,2" + place + "\n1," + day + ",0,0," +
           std::to_string(in) + "\n3,ECHO," + std::to_string(in) + ",0,0," +
           std::to_string(in) + "\n";
  };
  // In the cut case, 60 characters end the second block inside its ECHO record. That leaves one
  // ended record of the stated 2, so the intact first block is dropped too and the sum is 0. With
  // places out of order, the second 1/2 starts a new run that 2/2 completes: 2 + 4 = 6, and the
  // first block is told of.
  struct Case {
    const char* name;
    std::string text;
    uint32_t in;         // what the reading counts
    int told;            // runs told of as incomplete
  } cases[] = {
      {"a whole run", block(",1/2", "1994-01-17", 1) + block(",2/2", "1994-01-18", 2), 3, 0},
      {"the last block missing",
       block(",1/3", "1994-01-17", 1) + block(",2/3", "1994-01-18", 2) + block("", "1994-01-19", 4),
       4, 1},
      {"a block of the run cut short",
       block(",1/2", "1994-01-17", 1) + block(",2/2", "1994-01-18", 2).substr(0, 60), 0, 1},
      {"the first block missing", block(",2/2", "1994-01-18", 2) + block(",1/1", "1994-01-19", 4),
       4, 1},
      {"places out of order",
       block(",1/2", "1994-01-17", 1) + block(",1/2", "1994-01-18", 2) +
           block(",2/2", "1994-01-19", 4),
       6, 1},
      {"a sixth field that names no place", block(",x/2", "1994-01-17", 1), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stats = StatsStore{};
    out.clear();
    write_file(dir.file("h.dat"), c.text);
    read("h.dat");
    // The day and area totals must both equal c.in, which shows that a dropped block left nothing
    // behind in either table.
    uint32_t in = 0;
    for (int i = 0; i < stats.dates.count(); ++i) in += stats.dates.at(i).echo_in;
    EXPECT_EQ(in, c.in);
    EXPECT_EQ(stats.areas.count() > 0 ? stats.areas.at(0).echo_in : 0u, c.in);
    size_t told = 0;
    // Counts the messages; stepping at forward keeps the same one from being found again.
    for (size_t at = 0; (at = out.find("is incomplete, ignored", at)) != std::string::npos; ++at)
      ++told;
    EXPECT_EQ(told, static_cast<size_t>(c.told)) << out;
  }
}

TEST_F(HistoryReaderTest, ARunTooLargeToHoldIsReadAhead) {
  // Three blocks of some 3 MB each: more than a run's blocks are held.
  auto block = [](const std::string& place, int day) {
    // The stated 120001 records are the day record and the 120000 area records that follow.
    std::string text = "\n0,1,2026-12-21,CAIRNLog v1.0,120001" + place + "\n1,1994-01-0" +
                       std::to_string(day) + ",0,0,1\n";
    for (int i = 0; i < 120000; ++i) text += "3,A" + std::to_string(i % 1000) + ",1,0,0,1\n";
    return text;
  };
  std::string whole = block(",1/3", 1) + block(",2/3", 2) + block(",3/3", 3);
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    stats = StatsStore{};
    out.clear();
    // Cutting 100 bytes takes several records off the third block, so its count no longer matches.
    // No dates at all may then remain, which shows that the first two blocks were not merged
    // before the run's end had been checked.
    write_file(dir.file("h.dat"), cut ? whole.substr(0, whole.size() - 100) : whole);
    read("h.dat");
    EXPECT_EQ(stats.dates.count(), cut ? 0 : 3);
    EXPECT_EQ(out.find("is incomplete, ignored") != std::string::npos, cut) << out;
    // First and last match are the same place, so the run is told of no more than once.
    EXPECT_EQ(out.find("is incomplete"), out.rfind("is incomplete"));
  }
}
