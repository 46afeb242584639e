// The duplicate counts of the run by address and area tag: one hash table
// keyed by the pair (the address's place in the node table, the tag's
// number in the store's tag pool), open addressing, each slot the pair and
// its count in one word, and the pairs in the order of their first
// addition beside it. An addition touches one slot; the addresses' lists
// are made from the table in one stable pass (tables.h:
// settle_dupe_lists).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class DupePairs {
 public:
  // Adds `count` (modulo 2^32) to the pair's count, the pair first added
  // now when it is new.
  void add(uint32_t node, uint32_t tag, uint32_t count);
  // Brings the slot of the pair towards the processor, for an addition
  // that follows soon.
  void prefetch(uint32_t node, uint32_t tag) const;

  size_t size() const { return order_.size(); }

  // Calls f(node, tag, count) for every pair, in the order of their first
  // addition.
  template <typename F>
  void for_each(F&& f) const {
    size_t wide = 0;
    for (uint32_t key : order_) {
      if (key == kWideKey) {
        const WidePair& pair = wide_[wide++];
        f(pair.node, pair.tag, pair.count);
      } else {
        uint32_t pair = key - 1;
        f(pair >> kTagBits, pair & kTagMask, count_of(key));
      }
    }
  }

  void clear();
  size_t held_bytes() const;

 private:
  // A pair in one word: the node's place above the tag's number, plus one
  // (an empty slot holds 0). Pairs that do not fit (a tag numbered from
  // kTagMask up, a node place from 4096 up) are held apart.
  static constexpr uint32_t kTagBits = 20;
  static constexpr uint32_t kTagMask = (1u << kTagBits) - 1;
  static constexpr uint32_t kNodeLimit = 1u << (32 - kTagBits);
  static constexpr uint32_t kWideKey = 0;  // in order_: the next of wide_

  struct WidePair {
    uint32_t node, tag, count;
  };

  size_t slot_of(uint32_t key) const;
  uint32_t count_of(uint32_t key) const;
  void grow();

  std::vector<uint64_t> slots_;  // count << 32 | key; 0 for an empty slot
  size_t shift_ = 64;            // of the hash: 64 less the bits of the slot number
  std::vector<uint32_t> order_;  // the keys in order of first addition
  std::vector<WidePair> wide_;
  std::unordered_map<uint64_t, size_t> wide_index_;
};
