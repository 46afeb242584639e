#include "stats/key_index.h"

#include <cstring>

#include "stats/text_scan.h"

static void fold_into(char* out, std::string_view key, size_t exact_at) {
  out[0] = exact_char(key, exact_at);
  for (size_t i = 0; i < key.size(); ++i) out[i + 1] = fold_upper(key[i]);
}

IndexKey::IndexKey(std::string_view key, size_t exact_at) {
  size_t length = key.size() + 1;
  char* out = inline_;
  std::memset(inline_, 0, kSlotKeyBytes);
  if (length > kInline) {
    long_.resize(length);
    out = long_.data();
  }
  fold_into(out, key, exact_at);
  text_ = std::string_view(out, length);
  hash_ = index_hash(text_);
}

// Eight bytes at a time, each word mixed in with a multiply and a rotate;
// the length goes in with the last, partial word.
uint32_t index_hash(std::string_view text) {
  constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = n * kMultiplier;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMultiplier;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w) * kMultiplier;
  h ^= h >> 32;
  h *= kMultiplier;
  return static_cast<uint32_t>(h >> 32);
}

void key_index_clear(KeyIndex& index, size_t capacity) {
  size_t slots = 16;
  while (slots < capacity * 2) slots *= 2;
  index.slots.assign(slots, KeyIndex::Slot{});
  index.keys.clear();
  index.stale = false;
}

void key_index_insert(KeyIndex& index, const IndexKey& key, int position) {
  size_t mask = index.slots.size() - 1;
  size_t i = key.hash() & mask;
  while (index.slots[i].position >= 0) i = (i + 1) & mask;
  KeyIndex::Slot& slot = index.slots[i];
  slot.hash = key.hash();
  slot.position = static_cast<int16_t>(position);
  slot.length = slot_length(key.text().size());
  if (key.text().size() <= kSlotKeyBytes) std::memcpy(slot.text, key.text().data(), key.text().size());
  if (index.keys.size() <= static_cast<size_t>(position))
    index.keys.resize(static_cast<size_t>(position) + 1);
  index.keys[static_cast<size_t>(position)].assign(key.text());
}
