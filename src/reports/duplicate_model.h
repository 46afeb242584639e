// The duplicate statistics report's figures: every address that sent
// duplicates, in the report's order, with its areas, and the grand total.
#pragma once

#include <cstdint>
#include <vector>

#include "base/run_settings.h"
#include "reports/area_dupes.h"
#include "reports/node_sorts.h"
#include "stats/stats_store.h"

struct DupeBlock {
  const NodeStats* node = nullptr;  // the address's record in the statistics store
  DupeAreaList areas;  // in the order they were first seen
};

struct DuplicateModel {
  std::vector<DupeBlock> blocks;  // addresses with at least one area, in the report's order (-d)
  uint32_t total = 0;             // sum of every area count, modulo 2^32
};

// The blocks of the addresses in `nodes` (records of `stats`) that have
// duplicates, in the report's order (-d); the sort is stable, so addresses
// it takes as equal keep their order in `nodes`.
DuplicateModel build_duplicate_model(const StatsStore& stats, NodeOrder nodes,
                                     const RunSettings& settings);
