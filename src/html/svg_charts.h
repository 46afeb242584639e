// The page's two charts, drawn as inline SVG: each a <figure> holding the
// drawing (with its <title> and <desc>), a caption and the same figures as
// text for readers who cannot see it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/runtime_model.h"

// Stacked columns of inbound echomail and duplicates, one per day, with a
// count axis and date labels.
void append_daily_chart(std::string& out, const std::vector<const DateStats*>& days);
// The daily figures as a table in a <details>.
void append_daily_table(std::string& out, const std::vector<const DateStats*>& days);

struct ChartBar {
  std::string label;
  uint32_t value = 0;
};

// Horizontal bars, one per item in the order given, each with its label and
// value.
void append_bar_chart(std::string& out, std::string_view id, std::string_view title,
                      std::string_view value_name, const std::vector<ChartBar>& bars);

// A friendlier text of a day key ("17 Jan 1994"); the key itself when it is
// not a year-month-day date.
std::string day_label(std::string_view key, bool with_year);

// The step of an axis from 0 to at least `maximum` in about `ticks` steps,
// always 1, 2 or 5 times a power of ten.
uint32_t axis_step(uint32_t maximum, int ticks);
