/*
 * Sorts the addresses, then turns each non-empty duplicate list into a block.
 */
#include "reports/duplicate_model.h"

DuplicateModel build_duplicate_model(const StatsStore& stats, NodeOrder nodes,
                                     const RunSettings& settings) {
  DuplicateModel model;
  sort_nodes_for_dupes(nodes, settings.dupe_sort);
  for (const NodeStats* node : nodes) {
    if (node->dupe_list.empty()) continue;
    // The total also covers blocks the text report cuts off at its top limit.
    for (const DupeEntry& dupe : node->dupe_list) model.total += dupe.count;
    model.blocks.push_back({node, DupeAreaList(stats, node->dupe_list)});
  }
  return model;
}
