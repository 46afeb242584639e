// The span of days a run is asked to report on, as the command line gives
// it: a range (--from, --to, each optional), the last N days (--days) or a
// named period (--period). Only one kind may be given.
#pragma once

#include <cstdint>
#include <string_view>

#include "period/calendar.h"

// Both ends are in.
struct PeriodDates {
  DayNumber first = 0;
  DayNumber last = 0;
};

struct PeriodChoice {
  DayNumber today = 0;  // the local date when the run started
  enum class Kind : uint8_t { none, range, days, name };
  Kind kind = Kind::none;
  bool has_from = false;
  bool has_to = false;
  PeriodDates dates;  // an end not given is the earliest or latest day there is
  std::string_view name;  // a named period's name, as the option gave it
};

// Each takes one option's value into the choice; false when the value is
// refused: no date, no count, no such name, a second kind of period, or a
// range whose first day comes after its last.
bool choose_from(PeriodChoice& choice, std::string_view value);
bool choose_to(PeriodChoice& choice, std::string_view value);
bool choose_days(PeriodChoice& choice, std::string_view value);
bool choose_period_name(PeriodChoice& choice, std::string_view value);

inline bool period_chosen(const PeriodChoice& choice) {
  return choice.kind != PeriodChoice::Kind::none;
}

// A date as --from and --to take it: YYYY-MM-DD, "today" or "yesterday".
bool read_period_date(std::string_view text, DayNumber today, DayNumber& day);

// The days of a period name: "yesterday", "this-week", "last-week",
// "this-month", "last-month", "this-year" or "last-year". Weeks begin on
// Monday; the current week, month and year end today.
bool named_period(std::string_view name, DayNumber today, PeriodDates& dates);
