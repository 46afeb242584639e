// The months of the trends report: a row per calendar month of the period
// with its days' figures summed, then the row of all months.
#include "output/report_writer.h"
#include "reports/trends_layout.h"
#include "reports/trends_sections.h"

namespace {

// Widths and order must match the format in month_row, or heads and figures drift apart.
constexpr TrendsColumn kMonthColumns[] = {
    {"MONTH", 7, true}, {"DAYS", 5},    {"INBOUND", 10}, {"AVERAGE", 9},
    {"OUTBOUND", 10},   {"DUPES", 9},   {"PACKETS", 9},  {"RUNS", 7},
};

void month_heads(ReportContext& out) { trends_column_heads(out, kMonthColumns); }

// The heading handed to report_row: title, period and column heads. The section itself opens with
// the column heads alone.
void months_heading(ReportContext& out) {
  trends_heading(out);
  month_heads(out);
}

// Lays out the month rows and the closing ALL row alike, so both stay under the same heads.
std::string month_row(const char* name, uint32_t days, uint32_t average, const DateStats& sums) {
  return format_text(" %-7s %5u %10u %9u %10u %9u %9u %7u", name, days, sums.echo_in, average,
                     sums.echo_sent, sums.echo_dupes, sums.packet_count, sums.run_count);
}

}  // namespace

void trends_months_section(ReportContext& out, const TrendsModel& model) {
  if (model.months.empty()) {
    report_text(out, " No day of the period is a calendar date: no months to show.");
    report_end_line(out);
    return;
  }
  month_heads(out);
  for (const MonthRow& month : model.months)
    report_row(out, month_row(month.month.c_str(), month.days, month.echo_in_average, month.sums),
               months_heading);
  report_end_line(out);
  // Divides the overall sum by all days instead of averaging the monthly averages: 100 messages on
  // 1 day and 300 on 30 days give 400 / 31 = 12, not 55.
  uint32_t average = model.month_days == 0 ? 0 : model.month_sums.echo_in / model.month_days;
  report_text(out, month_row("ALL", model.month_days, average, model.month_sums));
  report_end_line(out);
}
