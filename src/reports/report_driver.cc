#include "reports/report_driver.h"

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/table_order.h"

std::string more_not_shown(uint32_t count) { return format_text("  (%u more not shown)", count); }

// The order the duplicate report sorts from: the network report's when it
// ran (its sort is stable, so addresses it takes as equal keep that order).
static NodeOrder dupe_start_order(const ReportModel& model, const StatsStore& stats) {
  if (!model.selected.network) return table_order(stats.nodes);
  NodeOrder nodes;
  nodes.reserve(model.network.rows.size());
  for (const NodeRow& row : model.network.rows) nodes.push_back(row.stats);
  return nodes;
}

// The zero traffic summary lists the quiet areas in the traffic report's
// order when that ran, else in the area table's.
static std::vector<const AreaStats*> zero_traffic_order(const ReportModel& model,
                                                        const StatsStore& stats) {
  if (!model.selected.traffic) return table_order(stats.areas);
  std::vector<const AreaStats*> areas;
  areas.reserve(model.traffic.rows.size());
  for (const AreaRow& row : model.traffic.rows) areas.push_back(row.stats);
  return areas;
}

// Each report's model is built right before its text, in the reports'
// order, so that the console lines of a report come where its text is.
void run_reports(ReportContext& out, StatsStore& stats, ReportModel& model, bool write_text) {
  const RunSettings& settings = out.settings;
  Console& console = out.console;
  model = ReportModel();
  model.built = true;
  ReportSelection& selected = model.selected;
  selected.runtime = settings.report_runtime != 0;
  selected.network = settings.report_network != 0;
  selected.dupes = settings.report_dupes != 0;
  selected.traffic = settings.report_traffic != 0;
  selected.zero = settings.report_zero != 0;

  model.run = build_run_model(stats, settings);
  repair_node_zones(stats, model.run);
  // The heading's texts are shown in the reports and message subjects only.
  RunHeading& heading = out.report.heading;
  heading.system_address = shown_text(model.run.system_address);
  heading.system_net = model.run.system_net;
  heading.system_node = model.run.system_node;
  heading.first_day = shown_text(model.run.first_day);
  heading.last_day = shown_text(model.run.last_day);

  if (selected.runtime) {
    model.runtime = build_runtime_model(stats, model.run, settings, console);
    if (write_text) runtime_report(out, model.run, model.runtime);
  }
  if (selected.network) {
    model.network = build_network_model(stats, settings);
    if (write_text) network_report(out, model.network);
  }
  if (selected.dupes) {
    model.dupes = build_duplicate_model(stats, dupe_start_order(model, stats), settings);
    if (write_text) duplicate_report(out, model.dupes);
  }
  if (selected.traffic) {
    model.traffic = build_traffic_model(stats, model.run, settings);
    if (write_text)
      traffic_report(out, model.traffic);
    else
      traffic_note(console, model.traffic);
  }
  if (selected.zero) {
    model.zero = build_zero_traffic_model(zero_traffic_order(model, stats), settings);
    if (write_text)
      zero_traffic_report(out, model.zero);
    else
      zero_traffic_note(console, model.zero);
  }
  if (write_text) message_end_part(out);
}
