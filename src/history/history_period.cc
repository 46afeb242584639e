/*
 * Sorts each day of a block into inside or outside the chosen period, then merges the block only
 * if its days all fall inside, since its totals cannot be divided by day.
 */
#include "history/history_period.h"

#include <cstring>

#include "base/shown_text.h"
#include "stats/stats_store.h"

void note_block_day(BlockDays& days, DaySelection& selection, Console& console,
                    std::string_view day_record) {
  if (!selection.active) return;
  // The key is the second field, as the day table would hold it.
  std::string_view key;
  size_t comma = day_record.find(',');
  if (comma != std::string_view::npos) {
    key = day_record.substr(comma + 1);
    key = key.substr(0, key.find(','));
    // A key is cut to the length the day table holds, so both compare alike; a record without a
    // comma is judged by an empty key.
    if (key.size() > kDateKeyLength) key = key.substr(0, kDateKeyLength);
  }
  if (day_selected(selection, console, key))
    days.inside = true;
  else
    days.outside = true;
}

bool merge_block_in_period(const BlockDays& days, const DaySelection& selection,
                           Console& console, std::string_view header_date,
                           std::string_view shown_path) {
  if (!selection.active) return true;
  if (days.inside && days.outside)
    console_print(console, "history block of %s in %.*s lies partly outside the period, skipped\n",
                  shown_text(header_date).c_str(),
                  static_cast<int>(shown_path.size()), shown_path.data());
  // With a period active, a block that had no day records is left out without a message.
  return days.inside && !days.outside;
}
