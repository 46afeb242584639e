// The trends report: the heading, then its sections in order (months, the
// hours of the day, the days of the week, the rising and falling areas with
// --compare, the silent links and dead areas).
#include "reports/trends_report.h"

#include "output/message_writer.h"
#include "output/report_writer.h"

constexpr const char* kTrendsTitle = "Traffic Trends";

void trends_heading(ReportContext& out) {
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
}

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
  uint64_t length = (static_cast<uint64_t>(value) * width + largest / 2) / largest;
  return " " + std::string(length == 0 ? 1 : static_cast<size_t>(length), '*');
}

void trends_note(Console& console, const TrendsModel& model) {
  if (model.hours_not_known != 0)
    console_print(console, "hours not known for %u days\n", model.hours_not_known);
}

void trends_report(ReportContext& out, const TrendsModel& model, const CompareModel& compare,
                   const LastDaysModel& last_days) {
  ReportWriter& report = out.report;
  message_end_part(out);
  report.report_title_text = kTrendsTitle;
  report_end_line(out);
  report_end_line(out);
  report.part_lines = 0;
  trends_note(out.console, model);
  trends_heading(out);
  report.report_title_text += " (continued)";

  trends_months_section(out, model);
  trends_hours_section(out, model);
  trends_weekdays_section(out, model);
  trends_compare_section(out, compare);
  trends_silent_section(out, last_days);
  message_end_part(out);
}
