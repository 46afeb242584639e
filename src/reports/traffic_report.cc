// The EchoMail traffic report: one row per area that is not quiet, with its
// inbound total, daily average, duplicates, busiest and quietest day and
// share of all traffic, then the totals row and the marker footnotes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/report_driver.h"
#include "reports/reports.h"
#include "run/run_state.h"
#include "stats/tables.h"
#include "stats/text_compare.h"

namespace {

constexpr size_t kNameWidth = 24;
constexpr uint32_t kInitialDayMinimum = 99999999;

using AreaEntry = std::unique_ptr<AreaStats>;

// Name order first, then, for the keys other than 'N', descending by the
// key; equal keys keep name order. '0' leaves the order of creation.
void sort_areas(RunState& run) {
  char key = run.settings.area_sort;
  if (key == '0') return;
  auto& entries = run.stats.areas.entries;
  std::stable_sort(entries.begin(), entries.end(), [](const AreaEntry& a, const AreaEntry& b) {
    return fold_compare(a->tag, b->tag) < 0;
  });
  uint32_t days = static_cast<uint32_t>(run.stats.dates.count());
  auto by_descending = [&entries](auto value) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&value](const AreaEntry& a, const AreaEntry& b) {
                       return value(*a) > value(*b);
                     });
  };
  if (key == 'D') by_descending([](const AreaStats& a) { return a.echo_dupes; });
  if (key == 'I') by_descending([](const AreaStats& a) { return a.echo_in; });
  if (key == 'A') by_descending([days](const AreaStats& a) { return a.echo_in / days; });
  table_reordered(run.stats.areas);
}

// The share in percent, kept in single precision as the column shows it.
float area_share(const RunState& run, const AreaStats& area) {
  float share = 0;
  const DriverResults& totals = run.driver;
  if (totals.area_total_in != 0)
    share = static_cast<float>(static_cast<double>(area.echo_in) /
                               static_cast<double>(totals.area_total_in) * 100.0);
  if (run.settings.area_sort == 'D' && totals.area_total_dupes != 0)
    share = static_cast<float>(static_cast<double>(area.echo_dupes) /
                               static_cast<double>(totals.area_total_dupes) * 100.0);
  return share;
}

// The tag, a space and the filler up to 24 characters; a longer tag as it is.
std::string name_field(const std::string& tag, char filler) {
  if (tag.size() >= kNameWidth) return tag;
  std::string field = tag;
  field += ' ';
  field.append(kNameWidth - 1 - tag.size(), filler);
  return field;
}

void write_footnote(RunState& run, const char* text, uint32_t count) {
  if (count == 0) return;
  report_format(run, "%s%u area%s", text, count, count > 1 ? "s)" : ")");
  report_end_line(run);
}

}  // namespace

void traffic_heading(RunState& run) {
  report_title(run, run.report.report_title_text);
  report_period(run);
  report_end_line(run);
  const char* columns = " %-24s %7s %7s %7s %7s %7s %7s";
  report_format(run, columns, "AREA NAME", "TOTAL", "AVERAGE", "DUPES", "MAX/DAY", "MIN/DAY",
                "TRAFFIC");
  report_end_line(run);
  const char* rule = "=======";
  report_format(run, columns, "========================", rule, rule, rule, rule, rule, rule);
  report_end_line(run);
}

void traffic_report(RunState& run) {
  ReportWriter& report = run.report;
  message_end_part(run);
  report.report_title_text = "EchoMail Traffic";
  report_end_line(run);
  report_end_line(run);
  report.part_lines = 0;
  traffic_heading(run);
  report.report_title_text += " (continued)";

  sort_areas(run);
  uint32_t days = static_cast<uint32_t>(run.stats.dates.count());
  if (days > static_cast<uint32_t>(kDailySlots))
    console_print(run.console, "only the first %d dates used for min/max inbound reporting\n",
                  kDailySlots);
  uint32_t examined = std::min(days, static_cast<uint32_t>(kDailySlots));

  uint32_t dupe_marked = 0;
  uint32_t no_inbound_marked = 0;
  const uint32_t threshold = run.settings.zero_threshold;
  for (const AreaEntry& entry : run.stats.areas.entries) {
    const AreaStats& area = *entry;
    if (area_is_quiet(area, threshold)) continue;
    char dupe_marker = ' ';
    if (area.echo_dupes != 0) {
      dupe_marker = '!';
      ++dupe_marked;
    }
    char no_inbound_marker = ' ';
    if (area.echo_in == 0) {
      no_inbound_marker = '#';
      ++no_inbound_marked;
    }
    uint32_t day_maximum = 0;
    uint32_t day_minimum = kInitialDayMinimum;
    for (uint32_t k = 0; k < examined; ++k) {
      day_minimum = std::min(day_minimum, area.daily_in[k]);
      day_maximum = std::max(day_maximum, area.daily_in[k]);
    }
    if (run.settings.message_mode && report.part_lines > kPartLimit)
      report_part_break(run, traffic_heading);
    std::string name = name_field(area.tag, run.settings.filler);
    report_format(run, " %-24s %7u %7u %7u %7u %7u %6.2f%% %c%c", name.c_str(), area.echo_in,
                  area.echo_in / days, area.echo_dupes, day_maximum, day_minimum,
                  static_cast<double>(area_share(run, area)), dupe_marker, no_inbound_marker);
    report_end_line(run);
    ++report.part_lines;
  }

  report_end_line(run);
  report_format(run, " %-24s %7u %7u %7u %7s %7s %6.2f%%", "ALL AREAS ", run.driver.area_total_in,
                run.driver.area_total_in / days, run.driver.area_total_dupes, " ", " ", 100.0);
  report_end_line(run);

  if (dupe_marked != 0 || no_inbound_marked != 0) {
    report_end_line(run);
    write_footnote(run, "  ! = duplicate (in ", dupe_marked);
    write_footnote(run, "  # = no inbound traffic but local or duplicate traffic exists (in ",
                   no_inbound_marked);
  }
}
