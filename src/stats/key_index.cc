#include "stats/key_index.h"

#include <cstring>

#include "stats/text_scan.h"

constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

static uint32_t finish_hash(uint64_t h) {
  h ^= h >> 32;
  h *= kMultiplier;
  return static_cast<uint32_t>(h >> 32);
}

IndexKey::IndexKey(std::string_view key, size_t exact_at, bool fold_exact) {
  size_t n = key.size();
  size_t length = n + 1;
  char* out = inline_;
  std::memset(inline_, 0, kSlotKeyBytes + 8);
  if (length > kInline) {
    long_.assign(length + kPadding, '\0');
    out = long_.data();
  }
  char exact = exact_char(key, exact_at);
  out[0] = fold_exact ? fold_upper(exact) : exact;
  const char* in = key.data();
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, in + i, 8);
      w = fold_upper_bytes(w);
      std::memcpy(out + 1 + i, &w, 8);
    }
    if (i < n) {  // the last eight bytes again, overlapping those done
      uint64_t w;
      std::memcpy(&w, in + n - 8, 8);
      w = fold_upper_bytes(w);
      std::memcpy(out + 1 + n - 8, &w, 8);
    }
  } else {
    for (size_t i = 0; i < n; ++i) out[i + 1] = fold_upper(in[i]);
  }
  std::memset(out + length, 0, 8);
  text_ = std::string_view(out, length);
  // The words of the NUL-padded key; the length sets the start.
  uint64_t h = length * kMultiplier;
  for (size_t at = 0; at < length; at += 8) {
    uint64_t w;
    std::memcpy(&w, out + at, 8);
    h = (h ^ w) * kMultiplier;
    h ^= h >> 29;
  }
  hash_ = finish_hash(h);
}

// Eight bytes at a time, each word mixed in with a multiply and a rotate;
// the length goes in with the last, partial word.
uint32_t index_hash(std::string_view text) {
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
  return finish_hash(h);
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
