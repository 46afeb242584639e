#include "history/history_block.h"

#include <gtest/gtest.h>

#include "stats/daily_counts.h"
#include "stats/tables.h"

struct HistoryBlockTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
  std::tm when{};
  void SetUp() override {
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 21;
    when.tm_hour = 14;
  }
  void add_days(int n) {
    for (int i = 0; i < n; ++i) add_date(store, console, "D" + std::to_string(i));
  }
};

TEST_F(HistoryBlockTest, BlockBytesForAFixedTime) {
  add_date(store, console, "1994-01-17");
  DateStats& day = store.dates.current_record();
  uint32_t v = 1;
  for (uint32_t* c :
       {&day.earliest_time, &day.latest_time, &day.echo_in, &day.echo_sent, &day.echo_dupes,
        &day.bundle_bytes, &day.bundle_count, &day.packet_bytes, &day.packet_count,
        &day.run_seconds, &day.run_count, &day.netmail_in, &day.netmail_out, &day.toss_seconds,
        &day.scan_seconds, &day.toss_scan_seconds})
    *c = v++;
  day.toss_scan_seconds = 4294967295u;
  add_date(store, console, "  94-01-18");  // kept with its leading spaces
  add_node(store, console, "1:234/5");
  NodeStats& node = store.nodes.current_record();
  v = 101;
  for (uint32_t* c : {&node.echo_in, &node.echo_sent, &node.echo_dupes, &node.reserved_4,
                      &node.reserved_5, &node.packet_bytes, &node.packet_count, &node.dest_bytes,
                      &node.netmail_in, &node.netmail_out})
    *c = v++;
  add_node(store, console, "local/unk");
  add_dupe_count(store, 1, "SYSOP", 3);
  add_dupe_count(store, 1, "tech.help", 12);
  add_area(store, console, "ECHO");
  AreaStats& area = store.areas.current_record();
  area.echo_in = 20;
  area.echo_sent = 24;
  area.echo_dupes = 3;
  area.link_count = 9;  // not part of the file
  count_area_day(store, area, 0, 5);
  count_area_day(store, area, 1, 7);
  count_area_day(store, area, 2, 9);  // no third day, no third column
  add_area(store, console, "QUIET");

  // Positions: the texts escaped, the hash in 16 lower-case digits.
  std::vector<LogPosition> positions = {
      {"in/a,b%.log", 409, 0xb09f2e8d24df59fbULL, {false, 0}, "01-17-1994", "1:2/3,x\x7f"},
      {"c\tlog", 7, 0x1fULL, {true, 3}, "", ""},
  };
  EXPECT_EQ(build_history_block(store, when, positions),
            "\n"
            "0,1,2026-12-21,CAIRNLog v1.0,8\n"
            "1,1994-01-17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,4294967295\n"
            "1,  94-01-18,20865,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
            "2,1:234/5,101,102,103,104,105,106,107,108,109,110\n"
            "2,local/unk,0,0,0,0,0,0,0,0,0,0,SYSOP,3,tech.help,12\n"
            "3,ECHO,20,24,3,5,7\n"
            "3,QUIET,0,0,0,0,0\n"
            "9,in/a%2Cb%25.log,409,b09f2e8d24df59fb,0,0,01-17-1994,1:2/3%2Cx%7F\n"
            "9,c%09log,7,000000000000001f,1,3,,\n");
}

TEST_F(HistoryBlockTest, HeaderDateIsTheLocalDateOfWriting) {
  when.tm_year = 2005 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 9;
  EXPECT_EQ(build_history_block(store, when), "\n0,1,2005-01-09,CAIRNLog v1.0,0\n");
}

TEST_F(HistoryBlockTest, OneDailyColumnPerDay) {
  struct Case {
    int days;
    int columns;
  } cases[] = {{0, 0}, {3, 3}, {40, 40}, {45, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    store = StatsStore{};
    add_days(c.days);
    add_area(store, console, "A");
    for (uint32_t k = 0; k < 50; ++k) count_area_day(store, store.areas.at(0), k, k + 1);
    std::string block = build_history_block(store, when);
    size_t at = block.find("\n3,A,0,0,0");
    ASSERT_NE(at, std::string::npos);
    std::string expected = "\n3,A,0,0,0";
    for (int k = 0; k < c.columns; ++k) expected += "," + std::to_string(k + 1);
    EXPECT_EQ(block.substr(at), expected + "\n");
  }
}
