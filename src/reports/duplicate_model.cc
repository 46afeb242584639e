#include "reports/duplicate_model.h"

#include "reports/node_sorts.h"

DuplicateModel build_duplicate_model(StatsStore& stats, const RunSettings& settings) {
  DuplicateModel model;
  sort_nodes_for_dupes(stats.nodes, settings.dupe_sort);
  for (const auto& entry : stats.nodes.entries) {
    const NodeStats& node = *entry;
    if (node.dupe_list.empty()) continue;
    DupeBlock block;
    block.address = node.address;
    block.areas = DupeAreaList(stats, node.dupe_list);
    for (const DupeEntry& dupe : node.dupe_list) model.total += dupe.count;
    model.blocks.push_back(std::move(block));
  }
  return model;
}
