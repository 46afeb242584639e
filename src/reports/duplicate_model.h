// The duplicate statistics report's figures: every address that sent
// duplicates, in the report's order, with its areas, and the grand total.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "reports/area_dupes.h"
#include "stats/stats_store.h"

struct DupeBlock {
  std::string address;
  DupeAreaList areas;  // in the order they were first seen
};

struct DuplicateModel {
  std::vector<DupeBlock> blocks;  // addresses with at least one area, in the report's order (-d)
  uint32_t total = 0;             // sum of every area count, modulo 2^32
};

// Sorts the node table in the report's order (-d) and takes its blocks.
DuplicateModel build_duplicate_model(StatsStore& stats, const RunSettings& settings);
