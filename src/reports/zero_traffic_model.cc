#include "reports/zero_traffic_model.h"

#include "reports/traffic_model.h"

ZeroTrafficModel build_zero_traffic_model(const StatsStore& stats, const RunSettings& settings) {
  ZeroTrafficModel model;
  model.threshold = settings.zero_threshold;
  model.area_count = static_cast<uint32_t>(stats.areas.entries.size());
  model.areas_loaded = settings.areas_loaded != 0;
  for (const auto& area : stats.areas.entries)
    if (area_is_quiet(*area, model.threshold)) model.tags.push_back(area->tag);
  return model;
}
