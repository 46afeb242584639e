// The zero traffic summary's figures: the quiet areas in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "stats/stats_store.h"

struct ZeroTrafficModel {
  std::vector<std::string> tags;  // quiet areas, in the order given
  uint32_t area_count = 0;        // every area of the table
  uint32_t threshold = 0;         // the zero traffic threshold (-z)
  bool areas_loaded = false;      // without the areas file the list is questionable
};

// The quiet ones of `areas`, every record of the area table;
// `areas_loaded`: the areas file was read.
ZeroTrafficModel build_zero_traffic_model(const std::vector<const AreaStats*>& areas,
                                          const RunSettings& settings, bool areas_loaded);
