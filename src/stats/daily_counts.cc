#include "stats/daily_counts.h"

#include <memory>

uint32_t* add_daily_row(StatsStore& store, int slot) {
  size_t k = static_cast<size_t>(slot);
  if (store.daily_in.size() <= k) store.daily_in.resize(k + 1);
  store.daily_in[k] = std::make_unique<uint32_t[]>(kAreaCapacity);
  return store.daily_in[k].get();
}
