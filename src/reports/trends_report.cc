// The trends report: the heading, then its sections in order (months, the
// hours of the day, the days of the week, the rising and falling areas with
// --compare, the silent links and dead areas).
#include "reports/trends_report.h"

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/trends_layout.h"
#include "reports/trends_sections.h"

constexpr const char* kTrendsTitle = "Traffic Trends";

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
