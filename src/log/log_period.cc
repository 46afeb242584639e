#include "log/log_period.h"

#include "log/next_word.h"
#include "stats/stats_store.h"

bool log_line_in_period(LogPeriodFilter& filter, Console& console, char kind,
                        const char* rest, const char* end) {
  if (kind != 'B' && kind != 'E') return !filter.outside;
  // The key as the day table would hold it.
  std::string_view key;
  next_word(rest, end, key, kDateKeyLength);
  filter.outside = !day_selected(*filter.days, console, key);
  return !filter.outside;
}
