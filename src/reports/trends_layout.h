// The layout the sections of the trends report share: the heading, the
// column heads and rules of a table, and the bars of a figure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "output/report_context.h"

// The report's heading: its title, the period and an empty line.
void trends_heading(ReportContext& out);
// A column of a section's table: its head, its width, and whether its
// cells stand at its left edge (else at its right). Columns are one space
// apart, the first after one space.
struct TrendsColumn {
  const char* head;
  int width;
  bool left = false;
};
// The heads of a section's columns and, under each, a rule of "=" as wide.
void trends_column_heads(ReportContext& out, std::span<const TrendsColumn> columns);

// A space and a bar of `width` characters at the most for `value` of
// `largest` (at least one for a value that is not 0); empty for 0.
std::string trends_bar(uint32_t value, uint32_t largest, size_t width);
