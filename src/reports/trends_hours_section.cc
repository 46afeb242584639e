// The hours of the day and the days of the week in the trends report: the
// inbound echomail and the runs of each, with a bar of the echomail (for a
// day of the week, of its average per day).
#include "output/report_writer.h"
#include "reports/trends_layout.h"
#include "reports/trends_sections.h"

namespace {

constexpr size_t kHourBar = 50;
constexpr size_t kWeekdayBar = 30;

constexpr TrendsColumn kHourColumns[] = {{"HOUR", 5, true}, {"INBOUND", 10}, {"RUNS", 7}};
constexpr TrendsColumn kWeekdayColumns[] = {
    {"WEEKDAY", 9, true}, {"DAYS", 5}, {"INBOUND", 10}, {"AVERAGE", 9}, {"RUNS", 7}};

void hours_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kHourColumns);
}

void weekdays_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kWeekdayColumns);
}

}  // namespace

void trends_hours_section(ReportContext& out, const TrendsModel& model) {
  report_end_line(out);
  if (model.hours_not_known != 0) {
    report_format(out, " Hours not known for %u day%s (left out of the hours and weekdays).",
                  model.hours_not_known, model.hours_not_known == 1 ? "" : "s");
    report_end_line(out);
    report_end_line(out);
  }
  trends_column_heads(out, kHourColumns);
  uint32_t largest = 0;
  for (const HourRow& hour : model.hours) largest = std::max(largest, hour.echo_in);
  for (const HourRow& hour : model.hours)
    report_row(out,
               format_text(" %02u:00 %10u %7u", hour.hour, hour.echo_in, hour.runs) +
                   trends_bar(hour.echo_in, largest, kHourBar),
               hours_heading);
}

void trends_weekdays_section(ReportContext& out, const TrendsModel& model) {
  report_end_line(out);
  trends_column_heads(out, kWeekdayColumns);
  uint32_t largest = 0;
  for (const WeekdayRow& day : model.weekdays) largest = std::max(largest, day.echo_in_average);
  for (const WeekdayRow& day : model.weekdays)
    report_row(out,
               format_text(" %-9s %5u %10u %9u %7u", std::string(day.weekday).c_str(), day.days,
                           day.echo_in, day.echo_in_average, day.runs) +
                   trends_bar(day.echo_in_average, largest, kWeekdayBar),
               weekdays_heading);
}
