/*
 * Covers the way from command-line words to a range of days, and from day keys to a decision
 * whether they lie in it. Named periods and single dates are worked out against a given today, so
 * results do not depend on the clock. Options then build up a PeriodChoice one after another, each
 * either taken or refused. Last, a DaySelection compares keys in several spellings with the chosen
 * range. Days are handled as DayNumber and turned into text for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "period/calendar.h"
#include "period/day_selection.h"
#include "period/period_choice.h"

namespace {

// A date in a test table that does not exist fails the test here, with the date shown, instead of
// causing a puzzling mismatch later.
DayNumber day(int year, int month, int date) {
  DayNumber out = 0;
  EXPECT_TRUE(day_of_date(year, month, date, out)) << year << "-" << month << "-" << date;
  return out;
}

std::string text(DayNumber d) { return day_text(d).text; }

// Weeks run from Monday to Sunday. The "this" periods end today and not at the end of the unit: on
// Friday 2027-01-01 this-week is 2026-12-28 to 2027-01-01. The "last" periods are whole units, so
// last-month on 2024-03-01 ends on the leap day.
TEST(PeriodNames, AroundAYearEndALeapDayAndBothEndsOfAWeek) {
  struct Case {
    DayNumber today;
    const char* name;
    const char* first;
    const char* last;
  };
  const DayNumber new_year = day(2027, 1, 1);      // a Friday
  const DayNumber monday = day(2027, 1, 4);
  const DayNumber sunday = day(2027, 1, 3);
  const DayNumber leap_day = day(2024, 2, 29);     // a Thursday
  const DayNumber after_leap = day(2024, 3, 1);
  const Case cases[] = {
      {new_year, "yesterday", "2026-12-31", "2026-12-31"},
      {new_year, "this-week", "2026-12-28", "2027-01-01"},
      {new_year, "last-week", "2026-12-21", "2026-12-27"},
      {new_year, "this-month", "2027-01-01", "2027-01-01"},
      {new_year, "last-month", "2026-12-01", "2026-12-31"},
      {new_year, "this-year", "2027-01-01", "2027-01-01"},
      {new_year, "last-year", "2026-01-01", "2026-12-31"},
      {monday, "this-week", "2027-01-04", "2027-01-04"},
      {monday, "last-week", "2026-12-28", "2027-01-03"},
      {monday, "yesterday", "2027-01-03", "2027-01-03"},
      {sunday, "this-week", "2026-12-28", "2027-01-03"},
      {sunday, "last-week", "2026-12-21", "2026-12-27"},
      {day(2026, 12, 31), "this-year", "2026-01-01", "2026-12-31"},
      {day(2026, 12, 31), "this-month", "2026-12-01", "2026-12-31"},
      {leap_day, "this-month", "2024-02-01", "2024-02-29"},
      {leap_day, "last-month", "2024-01-01", "2024-01-31"},
      {leap_day, "this-week", "2024-02-26", "2024-02-29"},
      {after_leap, "yesterday", "2024-02-29", "2024-02-29"},
      {after_leap, "last-month", "2024-02-01", "2024-02-29"},
      {day(2023, 3, 1), "last-month", "2023-02-01", "2023-02-28"},
      {day(2025, 1, 1), "last-year", "2024-01-01", "2024-12-31"},
  };
  for (const Case& c : cases) {
    PeriodDates dates;
    ASSERT_TRUE(named_period(c.name, c.today, dates)) << c.name;
    EXPECT_EQ(text(dates.first) + " " + text(dates.last), std::string(c.first) + " " + c.last)
        << c.name << " on " << text(c.today);
  }
  // Names have to match exactly; capitals, an underscore or a trailing blank are enough to be
  // refused.
  PeriodDates unused;
  for (const char* name : {"", "Yesterday", "this_week", "next-week", "last-month "})
    EXPECT_FALSE(named_period(name, new_year, unused)) << name;
}

TEST(PeriodDatesOfTheCommandLine, TakeOnlyWholeCalendarDates) {
  const DayNumber today = day(2024, 3, 1);
  DayNumber d = 0;
  ASSERT_TRUE(read_period_date("today", today, d));
  EXPECT_EQ(d, today);
  ASSERT_TRUE(read_period_date("yesterday", today, d));
  EXPECT_EQ(text(d), "2024-02-29");
  ASSERT_TRUE(read_period_date("2024-02-29", today, d));
  // The day before 1 March 2024 is 29 February, so subtracting one day checks the leap day and the
  // numbering together.
  EXPECT_EQ(d, today - 1);
  ASSERT_TRUE(read_period_date("1999-12-31", today, d));
  EXPECT_EQ(text(d), "1999-12-31");
  // Refused are days the calendar lacks, such as 29 February 1900, as well as fields without their
  // leading zeros, other separators and extra characters at either end.
  for (const char* bad : {"2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10", "2024-01-00",
                          "2024-1-01", "24-01-01", "2024/01/01", "2024-01-01x", " 2024-01-01",
                          "01-17-2024", "Today", "tomorrow", ""})
    EXPECT_FALSE(read_period_date(bad, today, d)) << bad;
}

TEST(PeriodChoices, OneKindOnlyAndNoRangeBackwards) {
  const DayNumber today = day(2026, 12, 21);
  // Applies the options in the order given and stops at the first one refused, returning its
  // value. If all are taken it returns the resulting range.
  auto chosen = [&](std::initializer_list<std::pair<char, const char*>> options) {
    PeriodChoice choice;
    choice.today = today;
    for (auto [kind, value] : options) {
      bool taken = kind == 'f' ? choose_from(choice, value)
                   : kind == 't' ? choose_to(choice, value)
                   : kind == 'd' ? choose_days(choice, value)
                                 : choose_period_name(choice, value);
      if (!taken) return std::string("refused ") + value;
    }
    return text(choice.dates.first) + " " + text(choice.dates.last);
  };
  // A range with one end given is open at the other, which is then the calendar's limit,
  // 0000-01-01 or 9999-12-31.
  EXPECT_EQ(chosen({{'f', "2026-12-01"}}), "2026-12-01 9999-12-31");
  EXPECT_EQ(chosen({{'t', "yesterday"}}), "0000-01-01 2026-12-20");
  EXPECT_EQ(chosen({{'t', "today"}, {'f', "today"}}), "2026-12-21 2026-12-21");
  // Repeating an option replaces its earlier value.
  EXPECT_EQ(chosen({{'f', "2026-01-01"}, {'f', "2026-06-01"}}), "2026-06-01 9999-12-31");
  // The option that would turn the range round is the one refused, so which value is named depends
  // on the order of the options.
  EXPECT_EQ(chosen({{'f', "2026-12-02"}, {'t', "2026-12-01"}}), "refused 2026-12-01");
  EXPECT_EQ(chosen({{'t', "2026-12-01"}, {'f', "today"}}), "refused today");
  EXPECT_EQ(chosen({{'d', "1"}}), "2026-12-21 2026-12-21");
  // The count includes today: 31 days back from 2026-12-21 start 30 days earlier, on 2026-11-21.
  EXPECT_EQ(chosen({{'d', "31"}}), "2026-11-21 2026-12-21");
  // A count too large for the calendar, or for any integer type, stops at the first day instead of
  // overflowing or being refused.
  EXPECT_EQ(chosen({{'d', "99999999999999999999999"}}), "0000-01-01 2026-12-21");
  for (const char* bad : {"0", "", "-1", "+1", "7d", " 7"})
    EXPECT_EQ(chosen({{'d', bad}}), std::string("refused ") + bad);
  EXPECT_EQ(chosen({{'p', "last-week"}, {'p', "yesterday"}}), "2026-12-20 2026-12-20");
  // From and to may be combined with each other, but not with a number of days or a period name.
  // The kind chosen first stands and the later one is refused.
  EXPECT_EQ(chosen({{'f', "today"}, {'d', "3"}}), "refused 3");
  EXPECT_EQ(chosen({{'d', "3"}, {'t', "today"}}), "refused today");
  EXPECT_EQ(chosen({{'p', "this-week"}, {'d', "3"}}), "refused 3");
  EXPECT_EQ(chosen({{'d', "3"}, {'p', "this-week"}}), "refused this-week");
}

// Keys may be month first or year first. Two-digit years from 80 on belong to the 1900s and those
// below to the 2000s: 80 is 1980 and 79 is 2079. The leap day is judged after that step, so
// 02-29-00 is a date and 02-29-97 is not.
TEST(DayKeys, ReadAsTheNormalisedDaysAre) {
  struct Case {
    const char* key;
    const char* date;  // nullptr: no date
  };
  const Case cases[] = {
      {"01-17-1994", "1994-01-17"},  {"1-7-1994", "1994-01-07"},
      {"12-31-1999", "1999-12-31"},  {"01-17-94", "1994-01-17"},
      {"01-17-80", "1980-01-17"},    {"01-17-79", "2079-01-17"},
      {"01-17-00", "2000-01-17"},    {"02-29-00", "2000-02-29"},
      {"02-29-1996", "1996-02-29"},  {"1994-01-17", "1994-01-17"},
      {"  94-01-17", "1994-01-17"},  {"2026-12-21", "2026-12-21"},
      {"02-29-1900", nullptr},       {"02-29-97", nullptr},
      {"13-01-1994", nullptr},       {"01-32-1994", nullptr},
      {"00-10-1994", nullptr},       {"01-17-994", nullptr},
      {"01-17-1994x", nullptr},      {"01-17", nullptr},
      {"junk", nullptr},             {"", nullptr},
      {"01/17/1994", nullptr},       {"-1-17-1994", nullptr},
  };
  for (const Case& c : cases) {
    DayNumber d = 0;
    bool is_date = day_key_date(c.key, d);
    // Compared before the text, so that a key wrongly taken or wrongly refused is reported even
    // when there is no date to show.
    EXPECT_EQ(is_date, c.date != nullptr) << c.key;
    if (is_date && c.date) {
      EXPECT_EQ(text(d), c.date) << c.key;
    }
  }
}

TEST(DaySelections, ReportTheFirstKeyThatIsNoDateOnce) {
  std::string out;
  Console console;
  console.capture = &out;
  DaySelection selection;
  // With no active period the key is not required to be a date, so days with unreadable keys still
  // count in a run over everything.
  EXPECT_TRUE(day_selected(selection, console, "junk"));  // no period: every day is in
  selection.active = true;
  selection.dates = {day(1994, 1, 17), day(1994, 1, 18)};
  // Keys are compared as dates and not as text, so the short and the year-first spelling both fall
  // in the range, whose two ends belong to it.
  EXPECT_TRUE(day_selected(selection, console, "01-17-94"));
  EXPECT_TRUE(day_selected(selection, console, "1994-01-18"));
  EXPECT_FALSE(day_selected(selection, console, "01-19-1994"));
  EXPECT_FALSE(day_selected(selection, console, "01-17-1993"));
  EXPECT_FALSE(day_selected(selection, console, "junk"));
  // Also left out, but without a message: after the first key that is no date, further ones are
  // silent, as the single line below shows.
  EXPECT_FALSE(day_selected(selection, console, "later"));
  EXPECT_EQ(out, "day junk is not a date, left out of the period\n");
}

}  // namespace
