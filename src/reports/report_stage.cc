#include "reports/report_stage.h"

#include "reports/table_order.h"
#include "stats/tables.h"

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

ReportModel build_report_model(Console& console, StatsStore& stats, const RunSettings& settings,
                               bool areas_loaded) {
  settle_dupe_lists(stats);
  ReportModel model;
  model.built = true;
  ReportSelection& selected = model.selected;
  selected.runtime = settings.report_runtime != 0;
  selected.network = settings.report_network != 0;
  selected.dupes = settings.report_dupes != 0;
  selected.traffic = settings.report_traffic != 0;
  selected.zero = settings.report_zero != 0;

  model.run = build_run_model(stats, areas_loaded);
  repair_node_zones(stats, model.run);
  if (selected.runtime) model.runtime = build_runtime_model(stats, model.run, settings, console);
  if (selected.network) model.network = build_network_model(stats, settings);
  if (selected.dupes)
    model.dupes = build_duplicate_model(stats, dupe_start_order(model, stats), settings);
  if (selected.traffic) model.traffic = build_traffic_model(stats, model.run, settings);
  if (selected.zero)
    model.zero = build_zero_traffic_model(zero_traffic_order(model, stats), settings,
                                          model.run.areas_loaded);
  if (settings.trends || settings.write_json || settings.write_csv || !settings.html_file.empty())
    model.trends = build_trends_model(stats, hours_kept(settings));
  return model;
}
