/*
 * Keeps each area's counts by day as a compact byte list, a pair of variable-length numbers per
 * filed day: the step from the day filed before, then the count. The day still being counted stays
 * in the area itself until file_area_day moves it to the list, and readers add it to what the list
 * holds. Days may be filed out of order or twice; reading sorts and sums them.
 */
#include "stats/daily_counts.h"

#include <algorithm>

// Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes 0xAC
// 0x02.
void put_varint(std::vector<uint8_t>& out, uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Moves `p` past the number; it must stand at the start of one put_varint wrote, as no end is
// checked.
uint32_t take_varint(const uint8_t*& p) {
  uint32_t value = 0;
  for (int shift = 0;; shift += 7) {
    uint8_t byte = *p++;
    value |= static_cast<uint32_t>(byte & 0x7f) << shift;
    if (byte < 0x80) return value;
  }
}

void file_day_count(AreaDays& days, uint32_t day, uint32_t count) {
  // The step as a signed difference, its sign in the lowest bit.
  uint32_t step = day - days.last_day;
  // Small steps either way stay short: 5 is stored as 10, and -3 as 5.
  uint32_t zigzag = static_cast<int32_t>(step) >= 0 ? step << 1 : (~step << 1) | 1u;
  put_varint(days.filed, zigzag);
  put_varint(days.filed, count);
  days.last_day = day;
}

void summed_day_counts(const AreaDays& days, DayCount extra, std::vector<DayCount>& out) {
  out.clear();
  bool ordered = true;
  auto add = [&](uint32_t day, uint32_t count) {
    if (!out.empty() && day <= out.back().day) {
      if (day == out.back().day) {
        out.back().count += count;
        return;
      }
      // A day earlier than the one before it is still appended; the sort and the merge below then
      // put it right.
      ordered = false;
    }
    out.push_back(DayCount{day, count});
  };
  const uint8_t* p = days.filed.data();
  const uint8_t* end = p + days.filed.size();
  uint32_t day = 0;
  while (p < end) {
    uint32_t zigzag = take_varint(p);
    day += zigzag & 1u ? ~(zigzag >> 1) : zigzag >> 1;
    add(day, take_varint(p));
  }
  if (extra.day != kNoDay) add(extra.day, extra.count);
  if (ordered) return;
  std::stable_sort(out.begin(), out.end(),
                   [](const DayCount& a, const DayCount& b) { return a.day < b.day; });
  // Merges in place, as `kept` never passes `i`: days 5, 5, 7 with counts 1, 3, 2 become 5 with 4
  // and 7 with 2.
  size_t kept = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (kept > 0 && out[kept - 1].day == out[i].day)
      out[kept - 1].count += out[i].count;
    else
      out[kept++] = out[i];
  }
  out.resize(kept);
}

// A list is ordered again once it has this many bytes and twice as many
// as when it was last ordered.
constexpr size_t kLeastReordered = 64;

void order_filed_days(AreaDays& days) {
  std::vector<DayCount> summed;
  summed_day_counts(days, DayCount{kNoDay, 0}, summed);
  days.filed.clear();
  // Decoding starts from day 0, so the first step of the rewritten list must too.
  days.last_day = 0;
  for (const DayCount& day : summed) file_day_count(days, day.day, day.count);
  days.ordered = static_cast<uint32_t>(days.filed.size());
}

void file_area_day(DailyCounts& daily, AreaStats& area) {
  if (area.count_day != kNoDay && area.day_in != 0) {
    std::vector<AreaDays>& lists = daily.by_area;
    size_t number = static_cast<size_t>(area.number);
    if (lists.size() <= number) lists.resize(number + 1);
    AreaDays& days = lists[number];
    size_t room = days.filed.capacity();
    file_day_count(days, area.count_day, area.day_in);
    // Waiting for the list to double keeps the rewriting in proportion to its growth: one ordered
    // at 40 bytes is ordered again at 80.
    if (days.filed.size() >= kLeastReordered && days.filed.size() >= 2 * size_t{days.ordered})
      order_filed_days(days);
    // Clearing a vector keeps its capacity, so this difference is never negative, even after a
    // reordering.
    daily.filed_bytes += days.filed.capacity() - room;
  }
  area.count_day = kNoDay;
  area.day_in = 0;
}

void area_day_counts(const DailyCounts& daily, const AreaStats& area, std::vector<DayCount>& out) {
  static const AreaDays kNone;
  size_t number = static_cast<size_t>(area.number);
  const std::vector<AreaDays>& lists = daily.by_area;
  // An area with no list yet reads as an empty one, and a current day without a count is left out.
  summed_day_counts(number < lists.size() ? lists[number] : kNone,
                    DayCount{area.day_in != 0 ? area.count_day : kNoDay, area.day_in}, out);
}

size_t daily_counts_bytes(const DailyCounts& daily) {
  return daily.filed_bytes + daily.by_area.capacity() * sizeof(AreaDays);
}

// Decodes the area's whole list on each call; the binary search relies on the summed days being
// ascending and distinct.
uint32_t area_day_count(const StatsStore& store, const AreaStats& area, uint32_t day) {
  std::vector<DayCount> days;
  area_day_counts(store, area, days);
  auto at = std::lower_bound(days.begin(), days.end(), day,
                             [](const DayCount& d, uint32_t value) { return d.day < value; });
  return at != days.end() && at->day == day ? at->count : 0;
}
