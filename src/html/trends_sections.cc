/*
 * Turns the rows of a TrendsModel into the page's sections on months, hours and weekdays. The
 * chart functions map each row to a ChartColumn and hand the list to append_column_chart; the
 * months' table is written here directly. The two section functions open with section_heading and
 * close the section themselves, while append_monthly_chart adds a chart alone.
 */
#include "html/trends_sections.h"

#include <cstdio>

#include "html/column_chart.h"
#include "html/html_text.h"
#include "html/page_parts.h"
#include "reports/figure_lists.h"

namespace {

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Jan 1994" of "1994-01".
std::string month_name(const std::string& month) {
  // Needs a key of the form "1994-01" with a month from 01 to 12: neither the length nor the table
  // index is checked.
  int m = (month[5] - '0') * 10 + (month[6] - '0');
  return std::string(kMonthNames[m - 1]) + " " + month.substr(0, 4);
}

// The figures of the months' table, in its order.
constexpr const Figure<MonthRow>* kMonthColumns[] = {
    &figure_named(kMonthFigures, "days"),       &figure_named(kMonthFigures, "echo_in"),
    &figure_named(kMonthFigures, "echo_dupes"), &figure_named(kMonthFigures, "echo_sent"),
    &figure_named(kMonthFigures, "packets"),    &figure_named(kMonthFigures, "runs"),
};

}  // namespace

void append_monthly_chart(std::string& out, const TrendsModel& trends) {
  std::vector<ChartColumn> columns;
  for (const MonthRow& month : trends.months) {
    std::string name = month_name(month.month);
    // The year stands only on the first column and on each January: "Nov 1993", "Dec", "Jan 1994",
    // "Feb".
    std::string label = month.month.substr(5) == "01" || columns.empty() ? name : name.substr(0, 3);
    columns.push_back({label, name, month.sums.echo_in, month.sums.echo_dupes, month.sums.run_count});
  }
  append_column_chart(out, {"monthly", "Inbound echomail and duplicates per month", "Month", true, false},
                      columns);
}

void append_months_section(std::string& out, const TrendsModel& trends) {
  section_heading(out, "months", "Months");
  out += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"Traffic by month\">"
         "<table class=\"sortable\">\n<thead><tr><th scope=\"col\" class=\"text\">Month</th>";
  // Head and rows both walk kMonthColumns, so a figure added there appears in both in the same
  // place.
  for (const Figure<MonthRow>* figure : kMonthColumns)
    out += "<th scope=\"col\" class=\"num\">" + std::string(figure->label) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (const MonthRow& month : trends.months) {
    // The raw key, unlike the chart's names, sorts by date when compared as text.
    out += "<tr><th scope=\"row\">" + month.month + "</th>";
    for (const Figure<MonthRow>* figure : kMonthColumns)
      out += "<td>" + std::to_string(figure->value(month).count) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table></div>\n</section>\n";
}

void append_hours_section(std::string& out, const TrendsModel& trends) {
  section_heading(out, "hours", "Hours of the day and days of the week");
  if (trends.hours_not_known != 0)
    out += "<p class=\"notes\">Hours not known for " + std::to_string(trends.hours_not_known) +
           (trends.hours_not_known == 1 ? " day" : " days") + ", left out of both charts.</p>\n";
  std::vector<ChartColumn> columns;
  for (const HourRow& hour : trends.hours) {
    char label[8];
    // Padded to two digits: hour 7 is labelled "07" and named "07:00".
    std::snprintf(label, sizeof label, "%02u", hour.hour);
    // The hour rows' duplicates are passed as 0.
    columns.push_back({label, std::string(label) + ":00", hour.echo_in, 0, hour.runs});
  }
  append_column_chart(out, {"hourly", "Inbound echomail by hour of the run's begin", "Hour", false, true},
                      columns);
  // The list is reused, so the hours must be cleared before the weekdays go in.
  columns.clear();
  for (const WeekdayRow& day : trends.weekdays) {
    std::string name(day.weekday);
    columns.push_back({name.substr(0, 3), name, day.echo_in, 0, day.runs});
  }
  append_column_chart(out, {"weekly", "Inbound echomail by day of the week", "Day", false, true},
                      columns);
  out += "</section>\n";
}
