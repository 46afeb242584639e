/*
 * Merges lines of a history file into a store and checks the tables, dupe lists, daily columns and
 * hours that come of them. The lines go one by one through merge_history_line, with a
 * HistoryBlockState carried from line to line. Daily columns and hours are read against the days
 * the current block has named so far, so the order of the lines matters, and a fresh store needs a
 * restarted block.
 */
#include "history/history_record.h"

#include <gtest/gtest.h>

#include "stats/daily_counts.h"
#include "stats/tables.h"

struct HistoryRecordTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
  HistoryBlockState block;
  void SetUp() override { history_block_start(block); }
  // The block state is not restarted here, so a second call goes on within the same block unless
  // its lines bring a header of their own. Dupe lists are settled once after the last line, before
  // a test reads them.
  void merge(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) merge_history_line(store, console, block, line);
    settle_dupe_lists(store);
  }
  // These days enter the store without passing through the block, so they take up slots but are no
  // column's day until a day record names them.
  void add_days(int n) {
    for (int i = 0; i < n; ++i) add_date(store, console, "D" + std::to_string(i));
  }
  // The area's counts of the first days, by day number.
  std::vector<uint32_t> slots(int area) {
    const AreaStats& a = store.areas.at(area);
    std::vector<uint32_t> v;
    for (uint32_t k = 0; k < kDaysShown; ++k) v.push_back(area_day_count(store, a, k));
    return v;
  }
  static constexpr uint32_t kDaysShown = 50;
};

static std::vector<uint32_t> with(std::initializer_list<std::pair<int, uint32_t>> set) {
  std::vector<uint32_t> v(HistoryRecordTest::kDaysShown, 0);
  for (auto [slot, value] : set) v[static_cast<size_t>(slot)] = value;
  return v;
}

TEST_F(HistoryRecordTest, NumbersAreSignedDecimalsAtTheStartOfEachField) {
  merge({"2,1:234/5,7x,-1,,+5, 12,4294967297,99999999999"});
  const NodeStats& node = store.nodes.at(0);
  EXPECT_EQ(node.address, "1:234/5");
  EXPECT_EQ(node.echo_in, 7u);
  EXPECT_EQ(node.echo_sent, 4294967295u);
  EXPECT_EQ(node.echo_dupes, 0u);
  EXPECT_EQ(node.reserved_4, 5u);
  EXPECT_EQ(node.reserved_5, 12u);
  EXPECT_EQ(node.packet_bytes, 1u);                  // wraps modulo 2^32
  EXPECT_EQ(node.packet_count, 1215752191u);         // 99999999999 mod 2^32
  EXPECT_EQ(node.dest_bytes + node.netmail_in + node.netmail_out, 0u);  // missing: 0
  EXPECT_TRUE(node.dupe_list.empty());
  // The figures of a second record are added modulo 2^32: -7 reads as 4294967289, and 7 +
  // 4294967289 wraps to 0.
  merge({"2,1:234/5,-7"});
  EXPECT_EQ(store.nodes.at(0).echo_in, 0u);
}

TEST_F(HistoryRecordTest, TheFirstCharacterAloneDecidesTheKind) {
  // "1x" still makes a day record, and "3" and "2" alone still make an area and a node, while "a",
  // an empty line and an empty kind are passed over. The 4 record follows no day record of its
  // day, so it adds no date.
  merge({"1x,01-17-1994,1,2,3", "4,01-18-1994,1", "a,AREA,1", "", ",X,1", "3", "2"});
  ASSERT_EQ(store.dates.count(), 1);
  EXPECT_STREQ(store.dates.at(0).date, "01-17-1994");
  EXPECT_EQ(store.dates.at(0).earliest_time, kInitialEarliestTime + 1);
  EXPECT_EQ(store.dates.at(0).latest_time, 2u);
  EXPECT_EQ(store.dates.at(0).echo_in, 3u);
  EXPECT_EQ(out, "  processing 01-17-1994\n");
  // Records without a key field add an entry with an empty key.
  ASSERT_EQ(store.areas.count(), 1);
  EXPECT_EQ(store.areas.at(0).tag, "");
  ASSERT_EQ(store.nodes.count(), 1);
  EXPECT_EQ(store.nodes.at(0).address, "");
}

TEST_F(HistoryRecordTest, DaysInTwoBlocksSumEveryCounterTimesIncluded) {
  // After the two times come the counters 1 to 14, each different, so that a swapped pair of
  // columns shows. The times are added up like the counters, not compared: 3600 + 3600 on top of a
  // new day's starting value.
  const std::string day = "1,1994-01-17,3600,86399,1,2,3,4,5,6,7,8,9,10,11,12,13,14";
  merge({"0,1,2026-12-21,CAIRNLog v1.0", day, "0,1,2026-12-22,CAIRNLog v1.0", day});
  ASSERT_EQ(store.dates.count(), 1);
  const DateStats& d = store.dates.at(0);
  EXPECT_EQ(d.earliest_time, kInitialEarliestTime + 7200);
  EXPECT_EQ(d.latest_time, 2u * 86399);
  const uint32_t* rest[] = {&d.echo_in, &d.echo_sent, &d.echo_dupes, &d.bundle_bytes,
                            &d.bundle_count, &d.packet_bytes, &d.packet_count, &d.run_seconds,
                            &d.run_count, &d.netmail_in, &d.netmail_out, &d.toss_seconds,
                            &d.scan_seconds, &d.toss_scan_seconds};
  for (size_t i = 0; i < std::size(rest); ++i) EXPECT_EQ(*rest[i], 2 * (i + 1)) << i;
  EXPECT_EQ(out, "  processing 1994-01-17\n");
}

TEST_F(HistoryRecordTest, DupePairsMergeIntoTheNodesList) {
  // Ten figures stand between the address and the first pair. Tags match by case and keep the
  // order in which they first came: SYSOP 3 + 5 = 8, TECH 1 + 4 = 5, and sysop stays an entry of
  // its own.
  merge({"2,1:1/1,0,0,0,0,0,0,0,0,0,0,SYSOP,3,TECH,1",
         "2,1:1/1,0,0,0,0,0,0,0,0,0,0,TECH,4,sysop,2,SYSOP,5x,LAST"});
  const std::vector<DupeEntry>& list = store.nodes.at(0).dupe_list;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(dupe_tag(store, list[0]), "SYSOP");
  EXPECT_EQ(list[0].count, 8u);
  EXPECT_EQ(dupe_tag(store, list[1]), "TECH");
  EXPECT_EQ(list[1].count, 5u);
  EXPECT_EQ(dupe_tag(store, list[2]), "sysop");
  EXPECT_EQ(list[2].count, 2u);
  EXPECT_EQ(dupe_tag(store, list[3]), "LAST");  // a tag without its count counts 0
  EXPECT_EQ(list[3].count, 0u);
}

TEST_F(HistoryRecordTest, DailyColumnsFollowTheBlocksDays) {
  struct Case {
    const char* name;
    int days_before;  // days the run already holds
    std::vector<std::string> lines;
    std::vector<uint32_t> slots;
  };
  const std::string header = "0,1,2026-12-21,CAIRNLog v1.0";
  // A column belongs to the day record at the same place in the block, wherever that day sits in
  // the store. With D2 named first and D0 second, 5 goes to slot 2 and 6 to slot 0, while 7 has no
  // day record and is dropped.
  Case cases[] = {
      {"five columns, three days", 0,
       {header, "1,A", "1,B", "1,C", "3,X,0,0,0,1,2,3,4,5"},
       with({{0, 1}, {1, 2}, {2, 3}})},
      {"days 38, 39 and 40", 38,
       {header, "1,A", "1,B", "1,C", "3,X,0,0,0,1,2,3,4"},
       with({{38, 1}, {39, 2}, {40, 3}})},
      {"days beyond the 40th", 41,
       {header, "1,D0", "1,D40", "1,D1", "3,X,0,0,0,5,6,7"},
       with({{0, 5}, {40, 6}, {1, 7}})},
      {"days map by key, not by position", 3,
       {header, "1,D2", "1,D0", "3,X,0,0,0,5,6,7"},
       with({{2, 5}, {0, 6}})},
      {"before any header", 2, {"3,X,0,0,0,1,2,3"}, with({})},
      {"a header forgets the days before it", 0,
       {header, "1,A", "1,B", header, "3,X,0,0,0,1,2"},
       with({})},
      {"empty and odd columns", 0,
       {header, "1,A", "1,B", "1,C", "3,X,0,0,0,,7x,-1"},
       with({{1, 7}, {2, 4294967295u}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store = StatsStore{};
    history_block_start(block);
    add_days(c.days_before);
    for (const std::string& line : c.lines) merge_history_line(store, console, block, line);
    EXPECT_EQ(slots(store.areas.count() - 1), c.slots);
  }
}

TEST_F(HistoryRecordTest, EveryColumnOfALongBlockCounts) {
  merge({"0,1,2026-12-21,CAIRNLog v1.0"});
  // All 400 records name one day, so the store keeps a single date while the block has 400
  // columns, and each column of 1 adds to slot 0.
  for (int i = 0; i < 400; ++i) merge({"1,1994-01-17,0,0,1"});
  std::string area = "3,X,0,0,0";
  for (int i = 0; i < 400; ++i) area += ",1";
  merge({area});
  EXPECT_EQ(store.dates.at(0).echo_in, 400u);     // every day record counts
  EXPECT_EQ(area_day_count(store, store.areas.at(0), 0), 400u);  // one column per day record
}

TEST_F(HistoryRecordTest, LongKeysAndTagsAreCut) {
  std::string tag(300, 'T');
  std::string day_key = "1994-01-17-and-more";
  // Keys are cut before they are looked up: tags to 255 characters, day keys to 10. The 300 T's
  // and the 255 T's with XYZ thus meet in one area, echo_in 1 + 1, and the two D tags in one
  // entry, 4 + 1.
  merge({"3," + tag + ",1,2,3", "3," + tag.substr(0, 255) + "XYZ,1",
         "2,1:1/1,0,0,0,0,0,0,0,0,0,0," + std::string(256, 'D') + ",4," +
             std::string(255, 'D') + ",1",
         "1," + day_key + ",0", "1,1994-01-17,0"});
  ASSERT_EQ(store.areas.count(), 1);
  EXPECT_EQ(store.areas.at(0).tag, tag.substr(0, 255));
  EXPECT_EQ(store.areas.at(0).echo_in, 2u);
  EXPECT_EQ(store.areas.at(0).echo_sent, 2u);
  ASSERT_EQ(store.nodes.at(0).dupe_list.size(), 1u);
  EXPECT_EQ(dupe_tag(store, store.nodes.at(0).dupe_list[0]), std::string(255, 'D'));
  EXPECT_EQ(store.nodes.at(0).dupe_list[0].count, 5u);
  ASSERT_EQ(store.dates.count(), 1);
  EXPECT_STREQ(store.dates.at(0).date, "1994-01-17");
}

TEST_F(HistoryRecordTest, DayKeysReadBackAsWrittenForEveryYear) {
  // The keys -l writes are normalised already: a two-digit year up to 12
  // must not be taken for a month once more.
  for (int year = 1900; year <= 2099; ++year) {
    for (const std::string& logged :
         {"03-07-" + std::to_string(year), "03-07-" + std::to_string(year).substr(2)}) {
      SCOPED_TRACE(logged);
      StatsStore written;
      add_date(written, console, logged);
      order_dates(written);
      // The key in the form order_dates leaves it; merging and ordering it once more must not
      // change it.
      std::string key = written.dates.at(0).date;
      store = StatsStore{};
      history_block_start(block);
      merge({"0,1,2026-12-21,CAIRNLog v1.0", "1," + key + ",0"});
      order_dates(store);
      EXPECT_EQ(std::string(store.dates.at(0).date), key);
    }
  }
}

// A day's hours count only when every block of the day that holds its day
// record holds its hours record too; a second hours record of one day
// record is passed over.
TEST_F(HistoryRecordTest, HoursRecordsFollowTheirDayRecords) {
  std::string hours = "4,1994-01-17";
  // An hours record holds 24 figures for echo_in, then 24 for runs, and only hour 3 is filled.
  // Were the repeated record counted, hour 3 would read 10 and 4 instead of 5 and 2.
  for (int h = 0; h < 24; ++h) hours += "," + std::to_string(h == 3 ? 5 : 0);
  for (int h = 0; h < 24; ++h) hours += "," + std::to_string(h == 3 ? 2 : 0);
  merge({"0,1,x,CAIRNLog v1.0,2", "1,1994-01-17,0,0,5", hours, hours, "4,1994-01-18,9"});
  ASSERT_EQ(store.dates.count(), 1);
  uint32_t day = store.dates.at(0).id;
  EXPECT_TRUE(day_hours_known(store.hours, day));
  ASSERT_NE(day_hours(store.hours, day), nullptr);
  EXPECT_EQ(day_hours(store.hours, day)->echo_in[3], 5u);
  EXPECT_EQ(day_hours(store.hours, day)->runs[3], 2u);
  // The same day in a block without them: not known.
  merge({"0,1,x,CAIRNLog v1.0,1", "1,1994-01-17,0,0,5"});
  EXPECT_FALSE(day_hours_known(store.hours, day));
  // An hours record before its day record in the block is no day's.
  merge({"0,1,x,CAIRNLog v1.0,2", "4,1994-01-19,1", "1,1994-01-19,0,0,1"});
  // The record for 1994-01-18 made no date, so 1994-01-19 is the second one, at index 1.
  EXPECT_FALSE(day_hours_known(store.hours, store.dates.at(1).id));
}
