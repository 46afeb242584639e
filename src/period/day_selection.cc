/*
 * Reads day keys as dates and tests them against the selected period. Both tests go through
 * day_key_date, so they agree on what a key means; day_selected adds a console line, at most once
 * per DaySelection.
 */
#include "period/day_selection.h"

#include "base/shown_text.h"

namespace {

// One number of a key: its value and how many digits it had.
struct KeyNumber {
  int value = 0;
  int digits = 0;
};

bool read_number(std::string_view key, size_t& at, KeyNumber& number) {
  number = KeyNumber{};
  while (at < key.size() && key[at] >= '0' && key[at] <= '9') {
    // Only five digits enter the value, which keeps it from overflowing, while `digits` goes on
    // counting so that overlong numbers can be refused by length.
    if (number.digits < 5) number.value = number.value * 10 + (key[at] - '0');
    ++number.digits;
    ++at;
  }
  return number.digits > 0;
}

int full_year(const KeyNumber& year) {
  if (year.digits == 4) return year.value;
  if (year.digits <= 2) return year.value >= 80 ? 1900 + year.value : 2000 + year.value;
  // Three digits, or five and more, give -1, which day_of_date refuses.
  return -1;
}

}  // namespace

bool day_key_date(std::string_view key, DayNumber& day) {
  size_t at = 0;
  while (at < key.size() && key[at] == ' ') ++at;
  KeyNumber a, b, c;
  // The bounds test must come before key[at++], which reads the separator and steps past it.
  if (!read_number(key, at, a) || at >= key.size() || key[at++] != '-') return false;
  if (!read_number(key, at, b) || at >= key.size() || key[at++] != '-') return false;
  if (!read_number(key, at, c) || at != key.size()) return false;
  // "3-15-24" starts with 3 and is read as 2024-03-15; "99-3-5" starts above 12 and is read as
  // 1999-03-05.
  const KeyNumber& year = a.value <= 12 ? c : a;
  const KeyNumber& month = a.value <= 12 ? a : b;
  const KeyNumber& date = a.value <= 12 ? b : c;
  if (month.digits > 2 || date.digits > 2) return false;
  return day_of_date(full_year(year), month.value, date.value, day);
}

bool day_key_selected(const DaySelection& selection, std::string_view key) {
  if (!selection.active) return true;
  DayNumber day = 0;
  return day_key_date(key, day) && day >= selection.dates.first && day <= selection.dates.last;
}

bool day_selected(DaySelection& selection, Console& console, std::string_view key) {
  if (day_key_selected(selection, key)) return true;
  DayNumber day = 0;
  // Parsed again to tell a real date outside the period, which is left out silently, from a key
  // that is no date.
  if (!selection.non_date_reported && !day_key_date(key, day)) {
    selection.non_date_reported = true;
    console_print(console, "day %s is not a date, left out of the period\n",
                  shown_text(key).c_str());
  }
  return false;
}
