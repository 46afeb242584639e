/*
 * Tests the choice of whether a history block is merged when the reports cover a chosen period.
 * Each day record of a block is first passed to note_block_day, which gathers its finding in a
 * BlockDays; merge_block_in_period then decides once for the whole block and may print a line
 * about skipping it.
 */
#include "history/history_period.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With the period 17 to 18 January 1994, a block with days on both sides of its border is skipped
// and reported, while one with no day inside is skipped silently.
TEST(HistoryBlocksOverAPeriod, MergeOnlyBlocksWhollyInside) {
  struct Case {
    std::vector<std::string> days;  // the block's day records
    bool merged;
    bool reported;  // the partly-outside line
  };
  const Case cases[] = {
      {{"1,1994-01-17,1,2", "1,1994-01-18,3"}, true, false},
      {{"1,1994-01-16,0", "1,1994-01-19"}, false, false},
      {{"1,1994-01-16,0", "1,1994-01-17,5"}, false, true},
      {{"1,  94-01-18,0"}, true, false},         // a normalised two-digit year
      {{"1,1994-01-17,0", "1,junk,0"}, false, true},  // no date is outside
      {{"1,1994-01-17extra-long-key,0"}, true, false},  // cut as the table cuts it
      {{}, false, false},                       // no day at all
  };
  for (const Case& c : cases) {
    std::string out;
    Console console;
    console.capture = &out;
    DaySelection selection;
    selection.active = true;
    ASSERT_TRUE(day_of_date(1994, 1, 17, selection.dates.first));
    ASSERT_TRUE(day_of_date(1994, 1, 18, selection.dates.last));
    // Must start fresh for each block, since the days noted add up.
    BlockDays days;
    for (const std::string& record : c.days) note_block_day(days, selection, console, record);
    bool merged = merge_block_in_period(days, selection, console, "1994-01-19", "h.dat");
    std::string what = c.days.empty() ? "no days" : c.days.back();
    EXPECT_EQ(merged, c.merged) << what;
    EXPECT_EQ(out.find("history block of 1994-01-19 in h.dat lies partly outside the period, "
                       "skipped\n") != std::string::npos,
              c.reported)
        << what << ": " << out;
  }
}

// With no period active, even an unreadable date or a block without days is merged, and nothing is
// printed.
TEST(HistoryBlocksOverAPeriod, AllMergedWithoutAPeriod) {
  std::string out;
  Console console;
  console.capture = &out;
  DaySelection selection;
  BlockDays days;
  note_block_day(days, selection, console, "1,junk,0");
  EXPECT_TRUE(merge_block_in_period(days, selection, console, "", "h.dat"));
  BlockDays none;
  EXPECT_TRUE(merge_block_in_period(none, selection, console, "", "h.dat"));
  EXPECT_EQ(out, "");
}

}  // namespace
