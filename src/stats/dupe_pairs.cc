/*
 * Counts duplicates in a table with linear probing, while order_ remembers when each pair first
 * came. Pairs too large for a 32-bit key go to wide_ and leave kWideKey in order_, so both kinds
 * are read back in one sequence. Slots are emptied together by clear and not one by one, so an
 * addition may take the first empty slot it meets as proof that the pair is new.
 */
#include "stats/dupe_pairs.h"

namespace {

constexpr size_t kFirstSlots = 1024;

// Slots are filled up to seven in ten.
bool too_full(size_t pairs, size_t slots) { return 10 * (pairs + 1) > 7 * slots; }

}  // namespace

size_t DupePairs::slot_of(uint32_t key) const {
  return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> shift_);
}

// The key must be in the table: the search does not stop at an empty slot and would not end
// without it.
uint32_t DupePairs::count_of(uint32_t key) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = slot_of(key);; i = (i + 1) & mask)
    if (static_cast<uint32_t>(slots_[i]) == key) return static_cast<uint32_t>(slots_[i] >> 32);
}

void DupePairs::grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  size_t size = old.empty() ? kFirstSlots : 2 * old.size();
  slots_.assign(size, 0);
  // The size is a power of two: with 1024 slots the shift is 54 and slot_of keeps the top 10 bits
  // of the product.
  shift_ = 64 - static_cast<size_t>(__builtin_ctzll(size));
  size_t mask = size - 1;
  for (uint64_t slot : old) {
    if (slot == 0) continue;
    size_t i = slot_of(static_cast<uint32_t>(slot));
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void DupePairs::add(uint32_t node, uint32_t tag, uint32_t count) {
  if (node >= kNodeLimit || tag >= kTagMask) {
    uint64_t pair = static_cast<uint64_t>(node) << 32 | tag;
    auto [at, added] = wide_index_.emplace(pair, wide_.size());
    if (added) {
      wide_.push_back(WidePair{node, tag, count});
      order_.push_back(kWideKey);
    } else {
      wide_[at->second].count += count;
    }
    return;
  }
  if (slots_.empty() || too_full(order_.size() - wide_.size(), slots_.size())) grow();
  // Node 2 with tag 5 gives 2 * 1048576 + 5 + 1 = 2097158. Tag kTagMask is held apart because with
  // node 4095 the key would wrap to 0, the mark of an empty slot.
  uint32_t key = (node << kTagBits | tag) + 1;
  size_t mask = slots_.size() - 1;
  for (size_t i = slot_of(key);; i = (i + 1) & mask) {
    uint64_t& slot = slots_[i];
    if (static_cast<uint32_t>(slot) == key) {
      slot += static_cast<uint64_t>(count) << 32;  // the count wraps in the upper half
      return;
    }
    if (slot == 0) {
      slot = static_cast<uint64_t>(count) << 32 | key;
      order_.push_back(key);
      return;
    }
  }
}

void DupePairs::prefetch(uint32_t node, uint32_t tag) const {
  if (slots_.empty() || node >= kNodeLimit || tag >= kTagMask) return;
  __builtin_prefetch(&slots_[slot_of((node << kTagBits | tag) + 1)]);
}

void DupePairs::clear() {
  slots_.clear();
  shift_ = 64;
  order_.clear();
  wide_.clear();
  wide_index_.clear();
}

size_t DupePairs::held_bytes() const {
  return slots_.capacity() * sizeof(uint64_t) + order_.capacity() * sizeof(uint32_t) +
         wide_.capacity() * sizeof(WidePair) + wide_index_.size() * 4 * sizeof(uint64_t);
}
