// The inbound echomail and the runs of each day by the hour of the day, the
// hour being that of the run begin line of the run that counted them: a
// small table of its own beside the day table, by the day's number in
// order of creation (DateStats::id). A day whose hours are not all known
// (a history block that held the day without them, a log read on from the
// middle of a run, a run line without a time) is marked so; its counts are
// then not to be shown.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kHoursOfDay = 24;
// The hour of lines whose run is not known.
constexpr uint8_t kNoHour = kHoursOfDay;

struct HoursOfDay {
  uint32_t echo_in[kHoursOfDay] = {};  // inbound echomail counted in runs begun in that hour
  uint32_t runs[kHoursOfDay] = {};     // run begin lines of that hour
};

struct DayHours {
  std::vector<HoursOfDay> by_day;  // by DateStats::id; a day past the end counted none
  // By DateStats::id: how often the day met counts of no known hour (each a
  // history day record without its hours record, or a log's echomail or run
  // while no hour was current); its hours are known while this is 0.
  std::vector<uint32_t> not_known;
  uint8_t hour = kNoHour;          // the hour of the run whose lines are being read
};

// The hour of a "%lu:%lu:%lu" time text (its seconds after midnight, taken
// modulo a day); kNoHour when the text has not all three numbers.
uint8_t hour_of_time(std::string_view time_text);

// Counts `in` messages, or one run begun, of day `day` into the current hour;
// with no current hour the day is marked as not known instead.
void count_hour_echo(DayHours& hours, uint32_t day, uint32_t in);
void count_hour_run(DayHours& hours, uint32_t day);

void mark_hours_not_known(DayHours& hours, uint32_t day);
// Takes one mark back: a history day record's hours came after all.
void unmark_hours_not_known(DayHours& hours, uint32_t day);
uint32_t hours_not_known_marks(const DayHours& hours, uint32_t day);
bool day_hours_known(const DayHours& hours, uint32_t day);
// The day's counts; null when it counted none.
const HoursOfDay* day_hours(const DayHours& hours, uint32_t day);
// The counts of a day, made when it has none yet.
HoursOfDay& day_hours_row(DayHours& hours, uint32_t day);

// Adds the counts and marks of `from_day` of `from` to `into_day` of `into`.
void add_day_hours(DayHours& into, uint32_t into_day, const DayHours& from, uint32_t from_day);
