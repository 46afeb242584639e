// --top: the longer reports list their first rows only, and one row that
// says how many they left out.
#pragma once

#include <cstdint>
#include <string>

#include "base/run_settings.h"

// Whether a report that has already listed `shown` rows lists another.
inline bool row_within_top(const RunSettings& settings, uint32_t shown) {
  return settings.top_rows == 0 || shown < settings.top_rows;
}

// The row that stands for the rows left out.
std::string more_not_shown(uint32_t count);
