#include "stats/key_index.h"

#include "stats/text_scan.h"

uint32_t key_hash(std::string_view key, size_t exact_at) {
  uint32_t h = 2166136261u;
  for (char c : key) {
    h ^= static_cast<unsigned char>(fold_upper(c));
    h *= 16777619u;
  }
  h ^= static_cast<unsigned char>(exact_char(key, exact_at));
  h *= 16777619u;
  return h;
}

bool key_equal(std::string_view a, std::string_view b, size_t exact_at) {
  if (exact_char(a, exact_at) != exact_char(b, exact_at)) return false;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_upper(a[i]) != fold_upper(b[i])) return false;
  return true;
}

void key_index_clear(KeyIndex& index, size_t capacity) {
  size_t slots = 16;
  while (slots < capacity * 2) slots *= 2;
  index.slots.assign(slots, -1);
  index.hashes.assign(slots, 0);
  index.entry_count = 0;
  index.stale = false;
}

void key_index_insert(KeyIndex& index, uint32_t hash, int16_t position) {
  size_t mask = index.slots.size() - 1;
  size_t i = hash & mask;
  while (index.slots[i] >= 0) i = (i + 1) & mask;
  index.slots[i] = position;
  index.hashes[i] = hash;
  ++index.entry_count;
}
