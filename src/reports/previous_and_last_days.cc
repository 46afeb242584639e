/*
 * Adds the comparison and the last days only when asked for, and nothing to a model that was never
 * built. The last days go into network and traffic rows that must already exist.
 */
#include "reports/previous_and_last_days.h"

void add_previous_and_last_days(ReportModel& model, StatsStore& stats,
                                const ReadingsBeside& beside, const RunSettings& settings) {
  if (!model.built) return;
  if (beside.previous)
    model.compare = build_compare_model(stats, model.network, model.traffic, *beside.previous,
                                        beside.previous_period, settings);
  if (beside.last_days) {
    // The run's own tables need no second repair, as building the model did that.
    StatsStore& everything = beside.everything ? *beside.everything : stats;
    // Its addresses as the period's rows name them.
    if (beside.everything) repair_node_zones(everything, model.run);
    model.last_days =
        build_last_days_model(everything, model.network, model.traffic, model.run, settings);
  }
}
