#include "stats/daily_counts.h"

#include <gtest/gtest.h>

#include <map>

#include "stats/tables.h"

// An area whose days come round again and again keeps one count a day, as
// the lines of each day summed, and its filed list stays about as long as
// it has days, however many times the days came back.
TEST(DailyCountsTest, DaysThatComeBackAreSummedInBoundedRoom) {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
  add_area(store, console, "AREA");
  add_area(store, console, "OTHER");
  AreaStats& area = store.areas.at(0);
  std::map<uint32_t, uint32_t> want;
  constexpr uint32_t kDays = 300;
  for (uint32_t n = 0; n < 200000; ++n) {
    uint32_t day = n * 7 % kDays;  // every step another day
    uint32_t in = n % 5;           // now and then none
    count_area_day(store, area, day, in);
    count_area_day(store, store.areas.at(1), 0, 1);
    if (in != 0) want[day] += in;
  }
  std::vector<DayCount> days;
  area_day_counts(store, area, days);
  std::map<uint32_t, uint32_t> got;
  for (const DayCount& d : days) got[d.day] += d.count;
  EXPECT_EQ(got, want);
  EXPECT_EQ(days.size(), want.size());  // each day once, in order
  for (size_t i = 1; i < days.size(); ++i) EXPECT_LT(days[i - 1].day, days[i].day);
  // A day's step and count take at most five bytes each here; twice that
  // while the list waits to be ordered again, and a list's room doubles.
  EXPECT_LE(store.daily.by_area[0].filed.capacity(), 4 * 2 * 5 * kDays);
  EXPECT_LE(daily_counts_bytes(store.daily), 4 * 2 * 5 * kDays + 1024);
  EXPECT_EQ(area_day_count(store, store.areas.at(1), 0), 200000u);
}
