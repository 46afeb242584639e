// The records of the messages tossed into each area day by day, kept only
// for the days an area had traffic (daily_counts.h keeps them). An area
// counts into the day it last counted into in its own record
// (AreaStats::count_day and day_in); when it counts into another day, the
// count of the day before is filed in the area's list here as two small
// numbers: the step from the day filed before it and the count. A day met
// again later is filed again; the counts of one day add up. A list that
// has doubled since it was last ordered is ordered again, each day once,
// so that it holds about as many numbers as the area had days of traffic,
// whatever the order the days came in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// No day: the day of an area that has not counted into any yet.
constexpr uint32_t kNoDay = UINT32_MAX;

struct DayCount {
  uint32_t day = 0;    // the day's number in order of creation (DateStats::id)
  uint32_t count = 0;  // messages tossed into the area that day
};

// One area's filed days: each as a variable-length number of the step from
// the day filed before (zigzag coded, as days may come back) and one of
// the count, 7 bits a byte.
struct AreaDays {
  std::vector<uint8_t> filed;
  uint32_t last_day = 0;  // the day filed last (0 before the first)
  uint32_t ordered = 0;   // bytes of `filed` when it was last ordered
};

struct DailyCounts {
  std::vector<AreaDays> by_area;  // by area number
  size_t filed_bytes = 0;         // the room the lists of by_area took
};

