#include "reports/report_driver.h"

#include <cstdio>

#include "output/message_writer.h"
#include "reports/reports.h"
#include "run/run_state.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

// Zones above this are taken as garbled and replaced by the system's zone.
constexpr int16_t kHighestZone = 4095;

void run_reports(RunState& run) {
  const RunSettings& settings = run.settings;
  choose_system_address(run);
  repair_node_zones(run);
  if (settings.report_runtime) runtime_report(run);
  if (settings.report_network) network_report(run);
  if (settings.report_dupes) duplicate_report(run);
  if (settings.report_traffic || settings.report_zero) classify_quiet_areas(run);
  if (settings.report_traffic) traffic_report(run);
  if (settings.report_zero) zero_traffic_report(run);
  message_end_part(run);
}

void choose_system_address(RunState& run) {
  DriverResults& driver = run.driver;
  const NodeTable& nodes = run.stats.nodes;
  driver.system_address.clear();
  uint32_t best = 0;
  for (int i = 0; i < nodes.count(); ++i) {
    const NodeStats& node = nodes.at(i);
    if (node.dest_bytes > best) {
      best = node.dest_bytes;
      // The heading has room for no more than this.
      driver.system_address = node.address.substr(0, kSystemAddressLength);
    }
  }
  scan_address_numbers(driver.system_address, driver.system_zone, driver.system_net,
                       driver.system_node);
}

void repair_node_zones(RunState& run) {
  NodeTable& nodes = run.stats.nodes;
  for (int i = 0; i < nodes.count(); ++i) {
    int16_t zone = 0, net = 0, node = 0;
    if (scan_address_numbers(nodes.at(i).address, zone, net, node) != 3) continue;
    if (zone <= kHighestZone) continue;
    char repaired[32];
    std::snprintf(repaired, sizeof repaired, "%d:%d/%d", run.driver.system_zone, net, node);
    set_node_address(run.stats, i, repaired);
  }
}

bool area_is_quiet(const AreaStats& area, uint32_t zero_threshold) {
  if (area.echo_in > zero_threshold) return false;
  if (area.echo_in != 0) return true;
  return area.echo_sent <= zero_threshold && area.echo_dupes <= zero_threshold;
}

void classify_quiet_areas(RunState& run) {
  DriverResults& driver = run.driver;
  driver.quiet_area_count = 0;
  driver.area_total_in = 0;
  driver.area_total_dupes = 0;
  const AreaTable& areas = run.stats.areas;
  for (int i = 0; i < areas.count(); ++i) {
    const AreaStats& area = areas.at(i);
    if (area_is_quiet(area, run.settings.zero_threshold)) {
      ++driver.quiet_area_count;
    } else {
      driver.area_total_in += area.echo_in;
      driver.area_total_dupes += area.echo_dupes;
    }
  }
}
