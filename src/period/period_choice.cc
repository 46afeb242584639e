/*
 * Turns the period options into one pair of inclusive days. Each choose function checks its value
 * first, then claims its kind through take_kind, and only then writes the dates, so a bad value or
 * a second kind leaves the choice untouched. `today` must be set beforehand, because relative
 * dates, counts and names are all worked out from it.
 */
#include "period/period_choice.h"

namespace {

// The caller must make sure that text[at + 1] exists; read_period_date does so by its length
// check.
bool two_digits(std::string_view text, size_t at, int& value) {
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  value = (a - '0') * 10 + (b - '0');
  return true;
}

// Switches the choice to `kind`; false when another kind was given before.
bool take_kind(PeriodChoice& choice, PeriodChoice::Kind kind) {
  // The same kind may come again: that lets --from and --to combine, and a repeated option replace
  // its earlier value.
  if (choice.kind != PeriodChoice::Kind::none && choice.kind != kind) return false;
  choice.kind = kind;
  return true;
}

bool take_range_end(PeriodChoice& choice, std::string_view value, bool is_from) {
  DayNumber day = 0;
  if (!read_period_date(value, choice.today, day)) return false;
  if (!take_kind(choice, PeriodChoice::Kind::range)) return false;
  // An end not yet given is opened to the calendar's limit, so a lone --from 2024-03-01 runs to
  // 9999-12-31.
  if (!choice.has_from) choice.dates.first = earliest_day();
  if (!choice.has_to) choice.dates.last = latest_day();
  if (is_from) {
    choice.has_from = true;
    choice.dates.first = day;
  } else {
    choice.has_to = true;
    choice.dates.last = day;
  }
  // Tested after each end, so the order of the two options does not matter. On false the dates
  // have already been changed, and the choice should not be used.
  return choice.dates.first <= choice.dates.last;
}

DayNumber first_of_month(DayNumber day) {
  CalendarDate date = date_of_day(day);
  return day - (date.day - 1);
}

DayNumber first_of_year(DayNumber day) {
  DayNumber out = day;
  day_of_date(date_of_day(day).year, 1, 1, out);
  return out;
}

}  // namespace

bool read_period_date(std::string_view text, DayNumber today, DayNumber& day) {
  if (text == "today") {
    day = today;
    return true;
  }
  if (text == "yesterday") {
    day = today - 1;
    return true;
  }
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int century = 0, year = 0, month = 0, date = 0;
  if (!two_digits(text, 0, century) || !two_digits(text, 2, year) ||
      !two_digits(text, 5, month) || !two_digits(text, 8, date))
    return false;
  return day_of_date(century * 100 + year, month, date, day);
}

bool named_period(std::string_view name, DayNumber today, PeriodDates& dates) {
  if (name == "yesterday") {
    dates = {today - 1, today - 1};
  } else if (name == "this-week") {
    dates = {today - days_since_monday(today), today};
  } else if (name == "last-week") {
    DayNumber monday = today - days_since_monday(today);
    // If today is a Wednesday, numbered 6, this week's Monday is 4 and last week runs from -3 to
    // 3.
    dates = {monday - 7, monday - 1};
  } else if (name == "this-month") {
    dates = {first_of_month(today), today};
  } else if (name == "last-month") {
    // Stepping back from the first of the month copes with any month length: 2024-03-15 gives
    // 2024-02-29, then 2024-02-01.
    DayNumber last = first_of_month(today) - 1;
    dates = {first_of_month(last), last};
  } else if (name == "this-year") {
    dates = {first_of_year(today), today};
  } else if (name == "last-year") {
    DayNumber last = first_of_year(today) - 1;
    dates = {first_of_year(last), last};
  } else {
    return false;
  }
  return true;
}

bool choose_from(PeriodChoice& choice, std::string_view value) {
  return take_range_end(choice, value, true);
}

bool choose_to(PeriodChoice& choice, std::string_view value) {
  return take_range_end(choice, value, false);
}

bool choose_days(PeriodChoice& choice, std::string_view value) {
  if (value.empty()) return false;
  // Counts beyond the calendar's first day select everything up to today.
  int64_t count = 0;
  const int64_t all = static_cast<int64_t>(choice.today) - earliest_day() + 1;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    // Growth stops once the count passes `all`, so a long string of digits cannot overflow; the
    // remaining characters are still checked.
    if (count <= all) count = count * 10 + (c - '0');
  }
  if (count < 1) return false;
  if (!take_kind(choice, PeriodChoice::Kind::days)) return false;
  if (count > all) count = all;
  // Today is one of the days counted: 7 gives today - 6 to today.
  choice.dates = {static_cast<DayNumber>(choice.today - (count - 1)), choice.today};
  return true;
}

bool choose_period_name(PeriodChoice& choice, std::string_view value) {
  PeriodDates dates;
  if (!named_period(value, choice.today, dates)) return false;
  if (!take_kind(choice, PeriodChoice::Kind::name)) return false;
  choice.dates = dates;
  // This keeps a view, not a copy, so the option's text must outlive the choice.
  choice.name = value;
  return true;
}
