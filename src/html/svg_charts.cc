/*
 * Builds two figures by appending markup to a caller's string in document order, keeping nothing
 * between calls. The daily chart first runs over the days for sums and the highest column, has
 * axis_step choose the scale, then draws grid, columns and date labels and ends with the same
 * figures from append_daily_table. The bar chart scales its bars to the largest value and repeats
 * them as a list. The svg_draw helpers write text as markup, so labels pass through html_escaped
 * or day_label before they get there.
 */
#include "html/svg_charts.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>

#include "html/html_text.h"
#include "html/svg_draw.h"

namespace {

// The drawing's own units; the page scales it to the column's width.
constexpr double kDailyWidth = 960;
constexpr double kDailyHeight = 340;
// Room for the count labels, which end 8 units left of the plot.
constexpr double kPlotLeft = 84;
constexpr double kPlotRight = 16;
constexpr double kPlotTop = 40;
// Holds the ticks, the date labels 14 units below the base line and the years 36 below it.
constexpr double kPlotBottom = 84;
constexpr int kDateLabels = 7;

// Each bar has its label above it, so that a long tag never squeezes the
// bars, however narrow the page.
constexpr double kBarWidth = 640;
constexpr double kBarRow = 46;
constexpr double kBarThickness = 16;
// Kept free at the right for the count, so the longest bar is 640 - 110 = 530 units.
constexpr double kBarValue = 110;
// Compared with the label's size in bytes, so a label with multi-byte characters is cut after
// fewer of them.
constexpr size_t kBarLabelCharacters = 48;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string day_label(std::string_view key, bool with_year) {
  // The length is tested first, so the fixed positions after it are in range. A key that fails is
  // returned escaped, because callers put the result straight into markup.
  if (key.size() != 10 || key[4] != '-' || key[7] != '-' || !digits(key.substr(0, 4)) ||
      !digits(key.substr(5, 2)) || !digits(key.substr(8, 2)))
    return html_escaped(key);
  int month = (key[5] - '0') * 10 + (key[6] - '0');
  int day = (key[8] - '0') * 10 + (key[9] - '0');
  // Keeps the index into kMonths in range; the day is not checked against its month.
  if (month < 1 || month > 12 || day < 1 || day > 31) return html_escaped(key);
  std::string label = std::to_string(day) + " " + kMonths[month - 1];
  if (with_year) label += " " + std::string(key.substr(0, 4));
  return label;
}

// Rounds maximum / ticks up, then takes the smallest of 1, 2, 5 or 10 times a power of ten that
// reaches it. For 1234 and 4 ticks raw is 309 and power 100, so the step is 500.
uint32_t axis_step(uint32_t maximum, int ticks) {
  if (maximum == 0 || ticks <= 0) return 1;
  uint64_t raw = (static_cast<uint64_t>(maximum) + static_cast<uint64_t>(ticks) - 1) /
                 static_cast<uint64_t>(ticks);
  uint64_t power = 1;
  while (power * 10 <= raw) power *= 10;
  for (uint64_t factor : {1, 2, 5, 10})
    if (factor * power >= raw) return static_cast<uint32_t>(std::min<uint64_t>(factor * power, UINT32_MAX));
  return static_cast<uint32_t>(std::min<uint64_t>(10 * power, UINT32_MAX));
}

void append_daily_chart(std::string& out, const std::vector<const DateStats*>& days) {
  uint64_t in_sum = 0, dupe_sum = 0;
  uint64_t top = 0;
  size_t busiest = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    in_sum += days[i]->echo_in;
    dupe_sum += days[i]->echo_dupes;
    // Widened before adding, so two large 32-bit counts cannot wrap.
    uint64_t stacked = static_cast<uint64_t>(days[i]->echo_in) + days[i]->echo_dupes;
    // Strictly greater, so the earliest of equally busy days is named.
    if (days[i]->echo_in > days[busiest]->echo_in) busiest = i;
    top = std::max(top, stacked);
  }
  uint32_t step = axis_step(static_cast<uint32_t>(std::min<uint64_t>(top, UINT32_MAX)), 4);
  // Rounded up to a whole step, so the last grid line lies on the top edge: 1234 with step 500
  // gives 1500. Without traffic it is 1, which keeps y_of from dividing by zero.
  uint64_t axis_top = top == 0 ? step : (top + step - 1) / step * step;

  const double plot_w = kDailyWidth - kPlotLeft - kPlotRight;
  const double plot_h = kDailyHeight - kPlotTop - kPlotBottom;
  const double base = kPlotTop + plot_h;
  // SVG's y grows downwards, so a larger count gives a smaller y.
  auto y_of = [&](uint64_t value) {
    return base - plot_h * static_cast<double>(value) / static_cast<double>(axis_top);
  };

  out += "<figure class=\"chart\" id=\"daily\">\n<svg viewBox=\"0 0 ";
  append_number(out, kDailyWidth);
  out += ' ';
  append_number(out, kDailyHeight);
  out += "\" role=\"img\">\n<title>Daily inbound echomail and duplicates</title>\n<desc>";
  out += std::to_string(days.size());
  out += days.size() == 1 ? " day" : " days";
  if (!days.empty()) {
    out += " from ";
    out += day_label(days.front()->date, true);
    out += " to ";
    out += day_label(days.back()->date, true);
    out += ": " + count_text(in_sum) + " inbound messages and " + count_text(dupe_sum) +
           " duplicates; the busiest day was " + day_label(days[busiest]->date, true) + " with " +
           count_text(days[busiest]->echo_in) + " inbound.";
  }
  out += "</desc>\n";

  // Count axis: grid lines and their labels.
  for (uint64_t value = 0; value <= axis_top; value += step) {
    double y = y_of(value);
    append_line(out, value == 0 ? "axis" : "grid", kPlotLeft, y, kPlotLeft + plot_w, y);
    append_text(out, "ylabel", kPlotLeft - 8, y, count_text(value));
  }
  out += "\n";

  // One column per day: inbound at the bottom, duplicates on top.
  const double slot = days.empty() ? plot_w : plot_w / static_cast<double>(days.size());
  // The plot is 860 units wide, so up to 143 days get a gap of a fifth of their slot; with more,
  // the columns touch rather than grow thinner still.
  const double gap = slot >= 6 ? slot * 0.2 : 0;
  for (size_t i = 0; i < days.size(); ++i) {
    const DateStats& day = *days[i];
    double x = kPlotLeft + slot * static_cast<double>(i) + gap / 2;
    out += "<g><title>";
    out += day_label(day.date, true);
    out += ": " + count_text(day.echo_in) + " inbound, " + count_text(day.echo_dupes) +
           " duplicates</title>";
    double y_in = y_of(day.echo_in);
    double y_top = y_of(static_cast<uint64_t>(day.echo_in) + day.echo_dupes);
    // A zero count draws no rectangle; the group and its tooltip remain.
    if (day.echo_in != 0) append_rect(out, "in", x, y_in, slot - gap, base - y_in);
    if (day.echo_dupes != 0) append_rect(out, "dupe", x, y_top, slot - gap, y_in - y_top);
    out += "</g>\n";
  }

  // Date axis: a handful of labels, the year under the first and wherever
  // it changes. Over more than two months they mark the first days of
  // months.
  std::vector<size_t> labelled;
  for (size_t i = 0; i < days.size(); ++i)
    if (days.size() > 62 && std::string_view(days[i]->date).size() == 10 &&
        std::string_view(days[i]->date).substr(8, 2) == "01")
      labelled.push_back(i);
  // Fewer than three first days of months would leave the axis nearly bare, so then every day is a
  // candidate again.
  const bool months = labelled.size() >= 3;
  if (!months) {
    labelled.clear();
    for (size_t i = 0; i < days.size(); ++i) labelled.push_back(i);
  }
  // Rounded up to allow at most kDateLabels labels: 30 days give a step of 5 and six labels.
  size_t label_step = std::max<size_t>(1, (labelled.size() + kDateLabels - 1) / kDateLabels);
  std::string last_year;
  for (size_t k = 0; k < labelled.size(); k += label_step) {
    size_t i = labelled[k];
    double x = kPlotLeft + slot * (static_cast<double>(i) + 0.5);
    append_line(out, "tick", x, base, x, base + 5);
    std::string_view key = days[i]->date;
    std::string label = day_label(key, false);
    // "1 Feb" becomes "Feb". A label without a space stays whole, as npos + 1 wraps to 0.
    if (months) label = label.substr(label.find(' ') + 1);  // the month alone
    append_text(out, "xlabel", x, base + 14, label);
    std::string year(key.substr(0, 4));
    // For a key that is no date both calls return the same text, so no year is drawn; this also
    // ensures that the unescaped year is four digits.
    if (year != last_year && day_label(key, true) != day_label(key, false)) {
      append_text(out, "xlabel year", x, base + 36, year);
      last_year = year;
    }
  }
  append_text(out, "atitle start", 4, 22, "Messages");
  append_text(out, "atitle end year", kPlotLeft + plot_w, base + 36, "Day");
  out += "\n</svg>\n";

  out += "<figcaption>Inbound echomail per day: <span class=\"legend\"><span class=\"key in\" "
         "aria-hidden=\"true\">\xE2\x96\xA0</span> inbound</span> <span class=\"legend\">"
         "<span class=\"key dupe\" aria-hidden=\"true\">\xE2\x96\xA0</span> duplicates</span></figcaption>\n";
  append_daily_table(out, days);
  out += "</figure>\n";
}

// Shows the raw keys, which sort by date even as text, and ungrouped counts, which the script's
// parseFloat reads whole.
void append_daily_table(std::string& out, const std::vector<const DateStats*>& days) {
  out += "<details><summary>The daily figures as a table</summary>\n<div class=\"scroll\">"
         "<table class=\"sortable\"><thead><tr><th scope=\"col\" class=\"text\">Day</th>"
         "<th scope=\"col\" class=\"num\">Inbound</th>"
         "<th scope=\"col\" class=\"num\">Duplicates</th></tr></thead><tbody>\n";
  for (const DateStats* day : days) {
    out += "<tr><th scope=\"row\">";
    append_escaped(out, day->date);
    out += "</th><td>" + std::to_string(day->echo_in) + "</td><td>" +
           std::to_string(day->echo_dupes) + "</td></tr>\n";
  }
  out += "</tbody></table></div></details>\n";
}

void append_bar_chart(std::string& out, std::string_view id, std::string_view title,
                      std::string_view value_name, const std::vector<ChartBar>& bars) {
  uint32_t top = 0;
  for (const ChartBar& bar : bars) top = std::max(top, bar.value);
  // An empty list still gets the height of one row; three bars give 142.
  const double height = kBarRow * static_cast<double>(std::max<size_t>(bars.size(), 1)) + 4;
  const double plot_w = kBarWidth - kBarValue;
  std::string id_text(id);

  out += "<figure class=\"chart bars\" id=\"" + id_text + "\">\n<svg viewBox=\"0 0 ";
  append_number(out, kBarWidth);
  out += ' ';
  append_number(out, height);
  out += "\" role=\"img\">\n<title>";
  append_escaped(out, title);
  out += "</title>\n<desc>";
  for (size_t i = 0; i < bars.size(); ++i) {
    if (i != 0) out += "; ";
    append_escaped(out, bars[i].label);
    out += ' ';
    out += count_text(bars[i].value);
  }
  out += "</desc>\n";
  for (size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& bar = bars[i];
    double y = kBarRow * static_cast<double>(i);
    // The largest value fills plot_w; when all are zero the division is skipped.
    double w = top == 0 ? 0 : plot_w * static_cast<double>(bar.value) / static_cast<double>(top);
    std::string label = bar.label;
    // A label of 49 bytes or more keeps at most 47, stepping back over continuation bytes so that
    // no UTF-8 character is split.
    if (label.size() > kBarLabelCharacters) {
      size_t cut = kBarLabelCharacters - 1;
      while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;
      label.resize(cut);
    }
    out += "<g><title>";
    append_escaped(out, bar.label);
    out += ": " + count_text(bar.value) + " ";
    append_escaped(out, value_name);
    out += "</title>";
    // Escaping comes after the cut, which therefore cannot split a character reference.
    std::string shown = html_escaped(label);
    if (label.size() != bar.label.size()) shown += "\xE2\x80\xA6";  // ellipsis
    const double bar_top = y + kBarRow - kBarThickness - 6;
    append_text(out, "blabel", 0, bar_top - 6, shown);
    // At least one unit wide, so that a zero still shows where its bar begins.
    append_rect(out, "in", 0, bar_top, std::max(w, 1.0), kBarThickness);
    append_text(out, "bvalue", w + 6, bar_top + kBarThickness / 2, count_text(bar.value));
    out += "</g>\n";
  }
  out += "</svg>\n<figcaption>";
  append_escaped(out, title);
  out += "</figcaption>\n<details><summary>The figures as a list</summary><ol>\n";
  for (const ChartBar& bar : bars) {
    out += "<li>";
    append_escaped(out, bar.label);
    out += ": " + count_text(bar.value) + " ";
    append_escaped(out, value_name);
    out += "</li>\n";
  }
  out += "</ol></details>\n</figure>\n";
}
