/*
 * Checks how areas, nodes, dates and duplicate counts are added to a StatsStore and found again.
 * Each test starts with an empty store, so records are numbered from 0, and with a console whose
 * text is caught in a string. A successful find leaves the record's index in its table's
 * `current`, which the tests read to tell which record matched. Duplicate counts are added by node
 * index and tag, and settle_dupe_lists runs before the lists are read.
 */
#include "stats/tables.h"

#include <gtest/gtest.h>

#include "test_support.h"

struct TablesTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
};

TEST_F(TablesTest, FirstCharacterIsComparedExactly) {
  add_area(store, console, "ECHO");
  EXPECT_TRUE(find_area(store, "EcHo"));
  EXPECT_FALSE(find_area(store, "echo"));
  add_area(store, console, "echo");
  // "echo" differs from "ECHO" in its first character, so it became a second record, and adding it
  // made it current.
  EXPECT_EQ(store.areas.current, 1);
  EXPECT_TRUE(find_area(store, "ECHO"));
  EXPECT_EQ(store.areas.current, 0);
  // Addresses compare their third character exactly, day keys their fifth.
  add_node(store, console, "1:a/5");
  EXPECT_TRUE(find_node(store, "1:A/5") == false);
  EXPECT_TRUE(find_node(store, "1:a/5"));
  add_node(store, console, "local/unk");
  // The third characters are 'C' and 'c', so this misses; "LOcal/UNK" below keeps the 'c' and
  // differs only in folded places.
  EXPECT_TRUE(find_node(store, "LOCAL/UNK") == false);
  EXPECT_TRUE(find_node(store, "LOcal/UNK"));
  add_date(store, console, "ab");
  // Two characters are too few to reach the fifth, so the whole key is folded. The trailing space
  // below still counts and makes another key.
  EXPECT_TRUE(find_date(store, "AB"));
  EXPECT_FALSE(find_date(store, "ab "));
}

// Keys longer than an index slot holds are compared in full: ones that
// differ only past the slot, prefixes of each other, and a text that runs on
// from one long key into the next.
TEST_F(TablesTest, LongKeysAreComparedWhole) {
  const std::string base(30, 'L');
  const std::vector<std::string> keys = {base + "A", base + "B", base, base + "AB", base + "A" + base};
  for (const std::string& key : keys) add_area(store, console, key);
  for (size_t k = 0; k < keys.size(); ++k) {
    ASSERT_TRUE(find_area(store, keys[k])) << keys[k];
    EXPECT_EQ(store.areas.current, static_cast<int16_t>(k)) << keys[k];
  }
  // The second text is the first key followed by the second, and the third is the second key
  // followed by the third. A comparison that ignored where a key ends could take them for matches.
  for (const std::string& absent : {base + "C", base + "A" + base + "B", base + "B" + base,
                                    base.substr(0, 25), base + "ABA"})
    EXPECT_FALSE(find_area(store, absent)) << absent;
}

TEST_F(TablesTest, NewDaysAreAnnouncedOnceAndKeysCut) {
  add_date(store, console, "01-17-1994");
  EXPECT_TRUE(find_date(store, "01-17-1994"));
  // One line for the one day added; the successful lookup before it printed nothing.
  EXPECT_EQ(out, "  processing 01-17-1994\n");
  EXPECT_FALSE(find_date(store, "01-18-1994"));
  add_date(store, console, "01-18-1994-and-more");
  // Keys are cut to ten characters. Lookups cut theirs too, which is why the longer text below
  // finds the same day.
  EXPECT_STREQ(store.dates.at(1).date, "01-18-1994");
  EXPECT_TRUE(find_date(store, "01-18-1994xyz"));
  EXPECT_EQ(store.dates.current, 1);
  const DateStats& day = store.dates.at(1);
  // A day with no time recorded yet starts from these two bounds, and recorded times can only move
  // them outwards.
  EXPECT_EQ(day.earliest_time, 20865u);
  EXPECT_EQ(day.latest_time, 0u);
  const NodeStats blank;
  EXPECT_TRUE(blank.dupe_list.empty());
  EXPECT_EQ(blank.reserved_4 + blank.reserved_5, 0u);
}

TEST_F(TablesTest, FullTablesEndTheRun) {
  for (int i = 0; i < kAreaCapacity; ++i) add_area(store, console, "A" + std::to_string(i));
  // Only the first character differs from the last key added, so even in a full table this has to
  // miss.
  EXPECT_TRUE(find_area(store, "a4095") == false);
  EXPECT_TRUE(find_area(store, "A4095"));
  // EXPECT_EXIT runs the call in a child process and matches its standard error, so the console
  // must write there and not into the fixture's string. The store in this process stays as it was,
  // and the test goes on to the next table.
  EXPECT_EXIT(add_area(store, stderr_console(), "ONE.MORE"),
      ::testing::ExitedWithCode(1), "unable to allocate space for area ONE.MORE \\(#4096\\)");
  // The numbers have at most five digits, so cutting keys to ten characters leaves them all
  // different.
  for (int i = 0; i < kDateCapacity; ++i) add_date(store, console, std::to_string(i));
  EXPECT_EXIT(add_date(store, stderr_console(), "12-31-1999"),
      ::testing::ExitedWithCode(1), "unable to allocate space for date 12-31-1999 \\(#65535\\)");
  for (int i = 0; i < kNodeCapacity; ++i) add_node(store, console, "1:1/" + std::to_string(i));
  EXPECT_EXIT(add_node(store, stderr_console(), "2:2/2"),
      ::testing::ExitedWithCode(1), "unable to allocate space for address 2:2/2 \\(#4096\\)");
}

TEST_F(TablesTest, TimeOfDayWidensTheCurrentDay) {
  add_date(store, console, "d1");
  record_time_of_day(store, "23:59:59");
  // 23:59:59 is 86399 seconds. It is later than the starting 20865, so only the latest time moves;
  // 01:00:00 is 3600 and then lowers the earliest.
  EXPECT_EQ(store.dates.at(0).earliest_time, 20865u);
  EXPECT_EQ(store.dates.at(0).latest_time, 86399u);
  record_time_of_day(store, "01:00:00");
  EXPECT_EQ(store.dates.at(0).earliest_time, 3600u);
  record_time_of_day(store, "12:30");
  // Hours past 23 are taken as they come: 25 * 3600 = 90000 becomes the latest time.
  record_time_of_day(store, "25:00:00");
  EXPECT_EQ(store.dates.at(0).latest_time, 90000u);
  EXPECT_EQ(store.dates.at(0).earliest_time, 3600u);
}

TEST_F(TablesTest, OrderDatesNormalisesAndSortsStably) {
  const char* keys[] = {"01-03-1994", "12-31-1993", "17-01-1994", "01-01-1994",
                        "1-7-1994",   "01-17-94",   "1994-01-02", "1-1-1994"};
  for (int i = 0; i < 8; ++i) {
    add_date(store, console, keys[i]);
    store.dates.at(i).echo_in = static_cast<uint32_t>(i);  // remembers the order of creation
  }
  order_dates(store);
  std::vector<std::string> got;
  std::vector<uint32_t> created;
  for (int i = 0; i < store.dates.count(); ++i) {
    got.push_back(store.dates.at(i).date);
    created.push_back(store.dates.at(i).echo_in);
  }
  // Month-day-year keys become year-month-day with the parts padded, so "1-7-1994" gives
  // "1994-01-07". The two-digit year is padded with spaces and sorts first; "17-01-1994", where 17
  // can't be a month, keeps its form and sorts as text.
  EXPECT_EQ(got, (std::vector<std::string>{"  94-01-17", "17-01-1994", "1993-12-31", "1994-01-01",
                                           "1994-01-01", "1994-01-02", "1994-01-03",
                                           "1994-01-07"}));
  // Days 3 and 7 both became "1994-01-01" and stay two records in their order of creation, which
  // is what a stable sort promises.
  EXPECT_EQ(created, (std::vector<uint32_t>{5, 2, 1, 3, 7, 6, 0, 4}));
  EXPECT_EQ(store.dates.current, 7);  // the current index does not follow the sort
  // This key was added as "1-7-1994", so finding it shows that lookups follow the rewritten keys
  // and new places after the sort.
  EXPECT_TRUE(find_date(store, "1994-01-07"));
  EXPECT_EQ(store.dates.current, 7);
}

TEST_F(TablesTest, DupeCountsPerTagExactCase) {
  add_node(store, console, "1:2/3");
  add_dupe_count(store, 0, "TECH", 2);
  add_dupe_count(store, 0, "CHAT", 1);
  add_dupe_count(store, 0, "TECH", 3);
  add_dupe_count(store, 0, "tech", 4);
  settle_dupe_lists(store);
  const std::vector<DupeEntry>& list = store.nodes.at(0).dupe_list;
  // Both "TECH" additions share one entry, 2 + 3 = 5, in the place of the first. "tech" gets its
  // own, since duplicate tags, unlike area tags, are not folded.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(dupe_tag(store, list[0]), "TECH");
  EXPECT_EQ(list[0].count, 5u);
  EXPECT_EQ(dupe_tag(store, list[1]), "CHAT");
  EXPECT_EQ(dupe_tag(store, list[2]), "tech");
  EXPECT_EQ(list[2].count, 4u);
}

// Long lists keep their entries in order with their counts, and an area
// remembers its tag's number without changing them, also when its tag was
// rewritten.
TEST_F(TablesTest, LongDupeListsKeepOrderAndCounts) {
  add_node(store, console, "1:2/3");
  add_node(store, console, "1:2/4");
  std::vector<std::string> tags;
  for (int i = 0; i < 300; ++i) tags.push_back("AREA" + std::to_string(i));
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 300; ++i) add_dupe_count(store, 0, tags[static_cast<size_t>(i)], 1 + round);
  // Node 1 meets this tag first, so its number is new to the whole store; node 0 then has to
  // append it after its own 300 entries.
  add_dupe_count(store, 1, "NEW", 1);  // tag number 300
  add_dupe_count(store, 0, "NEW", 1);
  add_dupe_count(store, 0, "AREA299", 1);
  add_area(store, console, "AREA7");
  AreaStats& area = store.areas.at(0);
  add_area_dupe_count(store, 0, area, "AREA7", 10);
  add_area_dupe_count(store, 1, area, "AREA7", 20);
  // The area has its old tag's number remembered by now. If the next call used it unchecked, the
  // 30 would land on "AREA7", making 50, and "OTHER" would have no entry.
  area.tag = "OTHER";
  add_area_dupe_count(store, 1, area, "OTHER", 30);
  settle_dupe_lists(store);
  const std::vector<DupeEntry>& list = store.nodes.at(0).dupe_list;
  ASSERT_EQ(list.size(), 301u);
  for (size_t i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dupe_tag(store, list[i]), tags[i]);
    // The three rounds give 1 + 2 + 3 = 6 each; entry 7 has 10 more through the area, and entry
    // 299 has 1 more.
    EXPECT_EQ(list[i].count, i == 7 ? 16u : i == 299 ? 7u : 6u);
  }
  EXPECT_EQ(dupe_tag(store, list[300]), "NEW");
  EXPECT_EQ(list[300].count, 1u);
  const std::vector<DupeEntry>& other = store.nodes.at(1).dupe_list;
  ASSERT_EQ(other.size(), 3u);
  EXPECT_EQ(dupe_tag(store, other[1]), "AREA7");
  EXPECT_EQ(other[1].count, 20u);
  EXPECT_EQ(dupe_tag(store, other[2]), "OTHER");
  EXPECT_EQ(other[2].count, 30u);
}

