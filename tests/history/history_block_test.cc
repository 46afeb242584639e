/*
 * Checks the text that the history writers append to a string, byte for byte. The first test
 * hand-fills a ClosedStretch that refers by index to dates, nodes, areas and dupe tags registered
 * in a StatsStore beforehand, writes it with and without hours, then writes position records both
 * ways. The second test writes block headers. The store must be filled first, because the stretch
 * holds numbers and the writer takes the addresses and tags from the store.
 */
#include "history/history_block.h"

#include <gtest/gtest.h>

#include "stats/tables.h"

struct HistoryBlockTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
};

TEST_F(HistoryBlockTest, RecordsOfAStretch) {
  add_date(store, console, "01-17-1994");       // from a log: written as the reports show it
  add_date(store, console, "  12-01-05");
  store.dates.at(1).key_normalised = true;      // from the history: written as held
  add_node(store, console, "1:234/5");
  add_node(store, console, "local/unk");
  add_area(store, console, "ECHO");
  add_area(store, console, "QUIET");
  uint32_t sysop = dupe_tag_number(store, "SYSOP"), tech = dupe_tag_number(store, "tech.help");

  ClosedStretch stretch;
  DateStats first = store.dates.at(0), second = store.dates.at(1);
  // The sixteen counters get 1 to 16 in the order a day record lists them, so two swapped fields
  // would show up in the text. The last one is then raised to the largest 32-bit value, which must
  // print unsigned.
  uint32_t v = 1;
  for (uint32_t* c :
       {&first.earliest_time, &first.latest_time, &first.echo_in, &first.echo_sent,
        &first.echo_dupes, &first.bundle_bytes, &first.bundle_count, &first.packet_bytes,
        &first.packet_count, &first.run_seconds, &first.run_count, &first.netmail_in,
        &first.netmail_out, &first.toss_seconds, &first.scan_seconds, &first.toss_scan_seconds})
    *c = v++;
  first.toss_scan_seconds = 4294967295u;
  stretch.days = {first, second};
  StretchNode node{0, {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}, 0, 0};
  // The last two numbers pick the node's stretch of pairs: 0, 0 gives the first node no dupe tags,
  // while 0, 2 gives this one both.
  StretchNode local{1, {}, 0, 2};
  stretch.nodes = {node, local};
  stretch.pairs = {{sysop, 3}, {tech, 12}};
  stretch.areas = {{0, 20, 24, 3, 0}, {1, 0, 0, 0, 2}};
  // One column per day for each area, laid end to end. The last number of an area is where its
  // columns begin, so ECHO at 0 gets 5,7 and QUIET at 2 gets 0,0.
  stretch.columns = {5, 7, 0, 0};
  stretch.hours.resize(2);
  stretch.hours[0].echo_in[0] = 7;
  stretch.hours[0].echo_in[23] = 4294967295u;
  stretch.hours[0].runs[1] = 2;
  // The second day's hours are not known, so it gets no record of kind 4 even when hours are asked
  // for: 7 records instead of 6, not 8.
  stretch.hours_known = {1, 0};
  const std::string records_of_days =
      "1,1994-01-17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,4294967295\n"
      "1,  12-01-05,20865,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";
  const std::string records_after =
      "2,1:234/5,101,102,103,104,105,106,107,108,109,110\n"
      "2,local/unk,0,0,0,0,0,0,0,0,0,0,SYSOP,3,tech.help,12\n"
      "3,ECHO,20,24,3,5,7\n"
      "3,QUIET,0,0,0,0,0\n";
  std::string text;
  EXPECT_EQ(put_stretch_records(text, store, stretch, false), 6u);
  EXPECT_EQ(text, records_of_days + records_after);
  // With the hours: a record after each day whose hours were all known.
  text.clear();
  EXPECT_EQ(put_stretch_records(text, store, stretch, true), 7u);
  EXPECT_EQ(text, "1,1994-01-17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,4294967295\n"
                  "4,1994-01-17,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4294967295,"
                  "0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                  "1,  12-01-05,20865,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n" +
                      records_after);

  // Positions: the texts escaped, the hash in 16 lower-case digits.
  std::vector<LogPosition> positions = {
      {"in/a,b%.log", 409, 0xb09f2e8d24df59fbULL, {false, 0}, "01-17-1994", "1:2/3,x\x7f"},
      {"c\tlog", 7, 0x1fULL, {true, 3}, "", ""},
  };
  text.clear();
  EXPECT_EQ(put_position_records(text, positions, false), 2u);
  EXPECT_EQ(text,
            "9,in/a%2Cb%25.log,409,b09f2e8d24df59fb,0,0,01-17-1994,1:2/3%2Cx%7F\n"
            "9,c%09log,7,000000000000001f,1,3,,\n");
  // Only the first position has an hour. With hours asked for, the second still gets the extra
  // field, left empty.
  positions[0].hour = 6;
  text.clear();
  EXPECT_EQ(put_position_records(text, positions, true), 2u);
  EXPECT_EQ(text,
            "9,in/a%2Cb%25.log,409,b09f2e8d24df59fb,0,0,01-17-1994,1:2/3%2Cx%7F,6\n"
            "9,c%09log,7,000000000000001f,1,3,,,\n");
}

TEST_F(HistoryBlockTest, HeaderNamesItsPlaceAmongSeveral) {
  std::tm when{};
  when.tm_year = 2005 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 9;
  std::string text;
  put_block_header(text, history_date(when), 0, 1, 1);
  put_block_header(text, history_date(when), 17, 2, 3);
  EXPECT_EQ(text, "\n0,1,2005-01-09,CAIRNLog v1.0,0,1/1\n\n0,1,2005-01-09,CAIRNLog v1.0,17,2/3\n");
}
