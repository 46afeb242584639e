// The page's charts of the trends: a column per month, per hour of the day
// or per day of the week, drawn as inline SVG like the daily chart, each a
// <figure> with its <title>, <desc> and caption and the same figures as a
// table for readers who cannot see it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ChartColumn {
  std::string label;   // under the column (markup)
  std::string name;    // the column's full name, in its title and the table (markup)
  uint32_t in = 0;     // inbound echomail: the column
  uint32_t dupes = 0;  // duplicates, stacked on it when the chart shows them
  uint32_t runs = 0;   // runs, in the title and the table
};

struct ColumnChart {
  std::string_view id;
  std::string_view title;      // of the drawing and of the table's summary
  std::string_view unit;       // the name of a column in the table head: "Month", "Hour"
  bool with_dupes = false;     // stack the duplicates and list them
  bool with_runs = false;      // list the runs
};

void append_column_chart(std::string& out, const ColumnChart& chart,
                         const std::vector<ChartColumn>& columns);
