// The records of a statistics table as a list of their own: the reports put
// such a list in their order and leave the table in its order of creation.
#pragma once

#include <vector>

#include "stats/stats_store.h"

template <typename Record>
std::vector<const Record*> table_order(const StatsTable<Record>& table) {
  std::vector<const Record*> records;
  records.reserve(table.entries.size());
  for (const auto& entry : table.entries) records.push_back(entry.get());
  return records;
}
