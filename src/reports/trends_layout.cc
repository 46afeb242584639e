// The layout the sections of the trends report share.
#include "reports/trends_layout.h"

#include "output/report_writer.h"

void trends_heading(ReportContext& out) {
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
}

// The star in the format takes the width from the column. A column of width 7 adds a space and 7
// "=" to the rules, keeping both lines aligned.
void trends_column_heads(ReportContext& out, std::span<const TrendsColumn> columns) {
  std::string heads, rules;
  for (const TrendsColumn& column : columns) {
    heads += format_text(column.left ? " %-*s" : " %*s", column.width, column.head);
    rules += ' ';
    rules.append(static_cast<size_t>(column.width), '=');
  }
  report_text(out, heads);
  report_end_line(out);
  report_text(out, rules);
  report_end_line(out);
}

std::string trends_bar(uint32_t value, uint32_t largest, size_t width) {
  if (value == 0 || largest == 0) return std::string();
  // Rounds to the nearest length, in 64 bits so the product cannot overflow: 30 of 100 at width 50
  // gives 1550 / 100 = 15. A result of 0 is raised to one star.
  uint64_t length = (static_cast<uint64_t>(value) * width + largest / 2) / largest;
  return " " + std::string(length == 0 ? 1 : static_cast<size_t>(length), '*');
}
