/*
 * Filters the area records through area_is_quiet with the threshold from the settings, keeping
 * their order, while area_count takes in quiet and busy areas alike.
 */
#include "reports/zero_traffic_model.h"

#include "reports/traffic_model.h"

ZeroTrafficModel build_zero_traffic_model(const std::vector<const AreaStats*>& areas,
                                          const RunSettings& settings, bool areas_loaded) {
  ZeroTrafficModel model;
  model.threshold = settings.zero_threshold;
  model.area_count = static_cast<uint32_t>(areas.size());
  model.areas_loaded = areas_loaded;
  for (const AreaStats* area : areas)
    if (area_is_quiet(*area, model.threshold)) model.tags.push_back(area->tag);
  return model;
}
