/*
 * Draws a column chart as an SVG figure for an HTML page, then repeats its numbers in a folded
 * table. append_column_chart first finds the tallest column to fix the axis, since the later
 * heights are scaled against the axis top, then writes grid, columns and labels and ends with
 * append_table. Nothing is kept between calls; all text is appended to the caller's string. Names
 * and labels of columns go in unescaped because they are markup already, while the chart's title
 * and unit are escaped.
 */
#include "html/column_chart.h"

#include <algorithm>

#include "html/html_text.h"
#include "html/svg_charts.h"
#include "html/svg_draw.h"

namespace {

// In SVG user units: the plot is 960 - 84 - 16 = 860 wide and 300 - 40 - 52 = 208 high, with its
// base line at y = 248.
constexpr double kWidth = 960;
constexpr double kHeight = 300;
constexpr double kLeft = 84;
constexpr double kRight = 16;
constexpr double kTop = 40;
constexpr double kBottom = 52;
constexpr size_t kMostLabels = 24;

std::string column_title(const ColumnChart& chart, const ChartColumn& column) {
  std::string title = column.name + ": " + count_text(column.in) + " inbound";
  if (chart.with_dupes) title += ", " + count_text(column.dupes) + " duplicates";
  if (chart.with_runs) title += ", " + count_text(column.runs) + " runs";
  return title;
}

void append_table(std::string& out, const ColumnChart& chart,
                  const std::vector<ChartColumn>& columns) {
  out += "<details><summary>";
  append_escaped(out, chart.title);
  out += " as a table</summary>\n<div class=\"scroll\"><table class=\"sortable\"><thead><tr>"
         "<th scope=\"col\" class=\"text\">";
  append_escaped(out, chart.unit);
  out += "</th><th scope=\"col\" class=\"num\">Inbound</th>";
  if (chart.with_dupes) out += "<th scope=\"col\" class=\"num\">Duplicates</th>";
  if (chart.with_runs) out += "<th scope=\"col\" class=\"num\">Runs</th>";
  out += "</tr></thead><tbody>\n";
  for (const ChartColumn& column : columns) {
    out += "<tr><th scope=\"row\">" + column.name + "</th><td>" + std::to_string(column.in) +
           "</td>";
    if (chart.with_dupes) out += "<td>" + std::to_string(column.dupes) + "</td>";
    if (chart.with_runs) out += "<td>" + std::to_string(column.runs) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody></table></div></details>\n";
}

}  // namespace

void append_column_chart(std::string& out, const ColumnChart& chart,
                         const std::vector<ChartColumn>& columns) {
  uint64_t top = 0, in_sum = 0;
  for (const ChartColumn& column : columns) {
    // A stacked column is as tall as both counts together; the sum is made in 64 bits so that two
    // large 32-bit counts cannot wrap.
    top = std::max<uint64_t>(top, column.in + (chart.with_dupes ? uint64_t{column.dupes} : 0));
    in_sum += column.in;
  }
  uint32_t step = axis_step(static_cast<uint32_t>(std::min<uint64_t>(top, UINT32_MAX)), 4);
  // Rounds the tallest column up to a whole step: 101 with a step of 50 gives 150. A chart of
  // zeros still gets one step, because y_of divides by axis_top.
  uint64_t axis_top = top == 0 ? step : (top + step - 1) / step * step;
  const double plot_w = kWidth - kLeft - kRight;
  const double plot_h = kHeight - kTop - kBottom;
  const double base = kTop + plot_h;
  // SVG's y grows downwards, so 0 lies at base and axis_top at kTop.
  auto y_of = [&](uint64_t value) {
    return base - plot_h * static_cast<double>(value) / static_cast<double>(axis_top);
  };

  out += "<figure class=\"chart\" id=\"";
  out += chart.id;
  out += "\">\n<svg viewBox=\"0 0 ";
  append_number(out, kWidth);
  out += ' ';
  append_number(out, kHeight);
  out += "\" role=\"img\">\n<title>";
  append_escaped(out, chart.title);
  out += "</title>\n<desc>" + std::to_string(columns.size()) + " columns, " + count_text(in_sum) +
         " inbound messages in all.</desc>\n";
  for (uint64_t value = 0; value <= axis_top; value += step) {
    double y = y_of(value);
    append_line(out, value == 0 ? "axis" : "grid", kLeft, y, kLeft + plot_w, y);
    append_text(out, "ylabel", kLeft - 8, y, count_text(value));
  }
  out += "\n";
  const double slot = columns.empty() ? plot_w : plot_w / static_cast<double>(columns.size());
  // With 144 or more columns a slot is narrower than 6 units, and the column then fills it without
  // a gap.
  const double gap = slot >= 6 ? slot * 0.2 : 0;
  // Rounded up so that no more than kMostLabels labels appear: 24 columns are all labelled, of 60
  // every third is, which makes 20.
  const size_t label_step = std::max<size_t>(1, (columns.size() + kMostLabels - 1) / kMostLabels);
  for (size_t i = 0; i < columns.size(); ++i) {
    const ChartColumn& column = columns[i];
    double x = kLeft + slot * static_cast<double>(i) + gap / 2;
    out += "<g><title>" + column_title(chart, column) + "</title>";
    double y_in = y_of(column.in);
    if (column.in != 0) append_rect(out, "in", x, y_in, slot - gap, base - y_in);
    if (chart.with_dupes && column.dupes != 0) {
      double y_top = y_of(static_cast<uint64_t>(column.in) + column.dupes);
      append_rect(out, "dupe", x, y_top, slot - gap, y_in - y_top);
    }
    out += "</g>\n";
    if (i % label_step == 0) {
      double centre = kLeft + slot * (static_cast<double>(i) + 0.5);
      append_line(out, "tick", centre, base, centre, base + 5);
      append_text(out, "xlabel", centre, base + 14, column.label);
    }
  }
  append_text(out, "atitle start", 4, 22, "Messages");
  out += "\n</svg>\n<figcaption>";
  append_escaped(out, chart.title);
  out += "</figcaption>\n";
  append_table(out, chart, columns);
  out += "</figure>\n";
}
