#include "html/html_output.h"

#include <cstdio>
#include <ctime>

#include "html/html_page.h"
#include "html/page_data.h"
#include "platform/clock.h"
#include "platform/whole_file.h"
#include "reports/node_sorts.h"
#include "reports/report_driver.h"
#include "run/banner.h"
#include "run/long_options.h"
#include "run/run_state.h"

namespace {

// Local time as ISO 8601 with its offset from UTC, for example
// 2024-03-01T02:15:00+01:00.
std::string iso_local_time(const std::tm& t) {
  char text[40];
  long offset = t.tm_gmtoff / 60;
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, sign, offset / 60,
                offset % 60);
  return text;
}

double percent(uint32_t part, uint32_t total) {
  if (total == 0) return 0;
  return static_cast<float>(static_cast<double>(part) / static_cast<double>(total) * 100.0);
}

void fill_figures(const RunState& run, PageData& page) {
  const DateTable& dates = run.stats.dates;
  PageFigures& f = page.figures;
  for (const auto& entry : dates.entries) {
    const DateStats& d = *entry;
    page.days.push_back({d.date, d.echo_in, d.echo_dupes});
    f.echo_in += d.echo_in;
    f.echo_sent += d.echo_sent;
    f.echo_dupes += d.echo_dupes;
    f.packets += d.packet_count;
    f.packet_bytes += d.packet_bytes;
    f.bundles += d.bundle_count;
    f.bundle_bytes += d.bundle_bytes;
    f.netmail_in += d.netmail_in;
    f.netmail_out += d.netmail_out;
    f.runs += d.run_count;
    f.run_seconds += d.run_seconds;
  }
  f.days = static_cast<uint32_t>(dates.count());
  page.period_first = dates.at(0).date;
  page.period_last = dates.at(dates.count() - 1).date;
}

void fill_areas(const RunState& run, PageData& page) {
  const RunSettings& settings = run.settings;
  const uint32_t days = static_cast<uint32_t>(run.stats.dates.count());
  const uint32_t examined = std::min(days, static_cast<uint32_t>(kDailySlots));
  const DriverResults& totals = run.driver;
  for (const auto& entry : run.stats.areas.entries) {
    const AreaStats& area = *entry;
    if (area_is_quiet(area, settings.zero_threshold)) {
      page.zero_traffic.push_back(area.tag);
      continue;
    }
    PageArea row;
    row.tag = area.tag;
    row.total = area.echo_in;
    row.average = area.echo_in / days;
    row.dupes = area.echo_dupes;
    row.min_day = examined == 0 ? 0 : UINT32_MAX;
    for (uint32_t k = 0; k < examined; ++k) {
      row.max_day = std::max(row.max_day, area.daily_in[k]);
      row.min_day = std::min(row.min_day, area.daily_in[k]);
    }
    row.share_percent = settings.area_sort == 'D' && totals.area_total_dupes != 0
                            ? percent(area.echo_dupes, totals.area_total_dupes)
                            : percent(area.echo_in, totals.area_total_in);
    row.dupe_marker = area.echo_dupes != 0;
    row.no_inbound_marker = area.echo_in == 0;
    page.areas.push_back(row);
  }
  page.area_total_in = totals.area_total_in;
  page.area_total_average = totals.area_total_in / days;
  page.area_total_dupes = totals.area_total_dupes;
  page.area_count = static_cast<uint32_t>(run.stats.areas.count());
  page.zero_threshold = settings.zero_threshold;
}

void fill_nodes(const RunState& run, PageData& page) {
  // The network report's order, taken on a copy so that the table keeps
  // the order the duplicate report left it in.
  NodeTable copy;
  for (const auto& entry : run.stats.nodes.entries)
    copy.entries.push_back(std::make_unique<NodeStats>(*entry));
  sort_nodes_for_network(copy, run.settings.net_sort);

  PageNode& t = page.node_totals;
  t.address = "Totals";
  for (const auto& entry : copy.entries) {
    t.packet_bytes += entry->packet_bytes;
    t.echo_in += entry->echo_in;
    t.echo_sent += entry->echo_sent;
    t.echo_dupes += entry->echo_dupes;
    t.netmail_in += entry->netmail_in;
  }
  t.share_percent = 100;
  t.byte_share_percent = t.packet_bytes == 0 ? 0 : 100;
  char key = run.settings.net_sort;
  for (const auto& entry : copy.entries) {
    const NodeStats& n = *entry;
    if (n.packet_bytes == 0 && n.echo_in == 0 && n.echo_sent == 0 && n.echo_dupes == 0 &&
        n.netmail_in == 0)
      continue;
    PageNode row{n.address, n.packet_bytes, n.echo_in, n.echo_sent, n.echo_dupes, n.netmail_in,
                 0, percent(n.packet_bytes, t.packet_bytes)};
    row.share_percent = row.byte_share_percent;
    if (key == 'D' && t.echo_dupes != 0) row.share_percent = percent(n.echo_dupes, t.echo_dupes);
    if (key == 'I' && t.echo_in != 0) row.share_percent = percent(n.echo_in, t.echo_in);
    page.nodes.push_back(row);
  }
}

void fill_dupes(const RunState& run, PageData& page) {
  for (const auto& entry : run.stats.nodes.entries)
    for (const DupeEntry& dupe : entry->dupe_list)
      page.dupes.push_back({entry->address, std::string(dupe_tag(run.stats, dupe)), dupe.count});
}

PageData page_of_run(const RunState& run) {
  const RunSettings& settings = run.settings;
  PageData page;
  page.program = kVersion;
  page.system_address = run.driver.system_address;
  page.title = settings.title;
  page.generated = iso_local_time(local_time_now());
  fill_figures(run, page);
  page.traffic_shown = settings.report_traffic != 0;
  page.network_shown = settings.report_network != 0;
  page.dupes_shown = settings.report_dupes != 0;
  page.zero_shown = settings.report_zero != 0;
  page.show_outbound = settings.show_outbound != 0;
  fill_areas(run, page);
  fill_nodes(run, page);
  if (page.dupes_shown) fill_dupes(run, page);
  return page;
}

}  // namespace

void early_html_option(Console& console, EarlyOptions&, std::string_view value) {
  if (value.empty()) refuse_command_line(console, "cairnlog: option --html needs a file name\n");
}

void apply_html_option(RunState& run, std::string_view value) {
  run.settings.html_file = std::string(value);
}

bool write_html_output(RunState& run) {
  const std::string& path = run.settings.html_file;
  if (path.empty() || run.stats.dates.count() == 0) return true;
  console_print(run.console, "writing HTML page %s\n", path.c_str());
  std::string error;
  if (replace_file_whole(path, render_html_page(page_of_run(run)), error)) return true;
  console_print(run.console, "cannot write HTML page %s: %s\n", path.c_str(), error.c_str());
  return false;
}
