/*
 * Keeps two tables by day number, one of hourly counts and one of marks for counts that came with
 * no known hour. Counting goes to one or the other depending on DayHours::hour, which has to be
 * set for a run before its lines are counted. Both tables grow when a day past their end is
 * written, while the readers take such a day as holding nothing.
 */
#include "stats/day_hours.h"

#include "stats/text_scan.h"

constexpr uint32_t kSecondsOfDay = 86400;

uint8_t hour_of_time(std::string_view time_text) {
  ScanCursor c = scan_cursor(time_text);
  uint32_t hours = 0, minutes = 0, seconds = 0;
  if (!scan_unsigned(c, hours) || !scan_char(c, ':') || !scan_unsigned(c, minutes) ||
      !scan_char(c, ':') || !scan_unsigned(c, seconds))
    return kNoHour;
  // The seconds as the day's times take them, 32 bits wrapping.
  uint32_t t = hours * 3600u + minutes * 60u + seconds;
  // The sum is cut to one day, so the result is 0 to 23 and cannot be mistaken for kNoHour:
  // "25:10:00" is 90600 seconds, 4200 after the modulo, hour 1.
  return static_cast<uint8_t>(t % kSecondsOfDay / 3600);
}

HoursOfDay& day_hours_row(DayHours& hours, uint32_t day) {
  if (day >= hours.by_day.size()) hours.by_day.resize(static_cast<size_t>(day) + 1);
  return hours.by_day[day];
}

void mark_hours_not_known(DayHours& hours, uint32_t day) {
  if (day >= hours.not_known.size()) hours.not_known.resize(static_cast<size_t>(day) + 1, 0);
  ++hours.not_known[day];
}

void unmark_hours_not_known(DayHours& hours, uint32_t day) {
  if (day < hours.not_known.size() && hours.not_known[day] > 0) --hours.not_known[day];
}

uint32_t hours_not_known_marks(const DayHours& hours, uint32_t day) {
  return day < hours.not_known.size() ? hours.not_known[day] : 0;
}

void count_hour_echo(DayHours& hours, uint32_t day, uint32_t in) {
  // Returning first keeps a zero count from marking the day as not known.
  if (in == 0) return;
  if (hours.hour == kNoHour) mark_hours_not_known(hours, day);
  else day_hours_row(hours, day).echo_in[hours.hour] += in;
}

void count_hour_run(DayHours& hours, uint32_t day) {
  if (hours.hour == kNoHour) mark_hours_not_known(hours, day);
  else ++day_hours_row(hours, day).runs[hours.hour];
}

bool day_hours_known(const DayHours& hours, uint32_t day) {
  return day >= hours.not_known.size() || hours.not_known[day] == 0;
}

const HoursOfDay* day_hours(const DayHours& hours, uint32_t day) {
  return day < hours.by_day.size() ? &hours.by_day[day] : nullptr;
}

void add_day_hours(DayHours& into, uint32_t into_day, const DayHours& from, uint32_t from_day) {
  if (uint32_t marks = hours_not_known_marks(from, from_day); marks != 0) {
    mark_hours_not_known(into, into_day);
    // The call above made room for the day and added one mark, so marks - 1 are left to add.
    into.not_known[into_day] += marks - 1;
  }
  const HoursOfDay* counts = day_hours(from, from_day);
  if (!counts) return;
  HoursOfDay& row = day_hours_row(into, into_day);
  for (int h = 0; h < kHoursOfDay; ++h) {
    row.echo_in[h] += counts->echo_in[h];
    row.runs[h] += counts->runs[h];
  }
}
