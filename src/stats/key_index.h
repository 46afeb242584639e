// The hash index kept beside each statistics table. Its key is the one
// character that the table compares exactly, followed by the text folded to
// upper case, so a hit is exactly the record a front-to-back walk with the
// table's comparison would find. The index keeps its own copy of every key
// in that form, so a probe compares bytes and never goes to the records.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Folded texts of up to this many bytes are held in their slot, padded with
// NULs, so that most probes touch one cache line.
constexpr size_t kSlotKeyBytes = 24;

// A slot holds a table position below this; a table never holds more.
constexpr uint16_t kNoPosition = UINT16_MAX;
constexpr int kMostIndexedPositions = kNoPosition;

struct KeyIndex {
  struct alignas(32) Slot {
    uint32_t hash = 0;
    uint16_t position = kNoPosition;  // table position, kNoPosition for an empty slot
    uint8_t length = 0;     // of the folded text, kSlotKeyBytes + 1 for any longer one
    char exact = 0;         // the character compared exactly
    char text[kSlotKeyBytes] = {};
  };
  std::vector<Slot> slots;
  // By table position: the folded text of a key longer than a slot holds,
  // as a place in long_keys; shorter ones are compared in their slot alone.
  struct LongKey {
    uint32_t at = 0;
    uint32_t length = 0;
  };
  std::vector<LongKey> keys;
  std::string long_keys;
  bool stale = true;              // rebuild before the next lookup
};

// A key in index form: the exactly compared character and the text folded
// to upper case, built in a caller's stack buffer when it fits; the buffer
// is NUL-padded to kSlotKeyBytes, each 8 bytes written as one word.
class IndexKey {
 public:
  // With `fold_exact`, the exactly compared character is folded as well:
  // the key of a text that is already folded, built from the unfolded text.
  IndexKey(std::string_view key, size_t exact_at, bool fold_exact = false);
  IndexKey(const IndexKey&) = delete;  // the text may point into the object itself
  IndexKey& operator=(const IndexKey&) = delete;
  std::string_view text() const { return text_; }
  char exact() const { return exact_; }
  uint32_t hash() const { return hash_; }

 private:
  static constexpr size_t kInline = 512;  // at least kSlotKeyBytes
  static constexpr size_t kPadding = 16;  // after the key, for its last, NUL-padded word
  alignas(8) char inline_[kInline + kPadding];
  std::unique_ptr<char[]> long_;  // the text of a key too long for inline_
  std::string_view text_;
  char exact_;
  uint32_t hash_;
};

// The character a table compares exactly: position `exact_at` of the text,
// 0 when the text is shorter.
inline char exact_char(std::string_view key, size_t exact_at) {
  return exact_at < key.size() ? key[exact_at] : '\0';
}

uint32_t index_hash(std::string_view index_text);

// Empties the index, with room for `entries` keys; it grows as keys come.
void key_index_clear(KeyIndex& index, size_t entries);
// Whether one more key fits without making the index slower than it
// should be; when not, the table rebuilds it larger.
inline bool key_index_has_room(const KeyIndex& index, size_t entries) {
  return 2 * (entries + 1) <= index.slots.size();
}
void key_index_insert(KeyIndex& index, const IndexKey& key, int position);

inline uint8_t slot_length(size_t length) {
  return static_cast<uint8_t>(length <= kSlotKeyBytes ? length : kSlotKeyBytes + 1);
}

// The kSlotKeyBytes bytes of a slot's key against a NUL-padded key.
inline bool same_slot_text(const char* a, const char* b) {
  uint64_t x[3], y[3];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}
static_assert(kSlotKeyBytes == 3 * sizeof(uint64_t));

// The table position of `key`, or -1.
inline int key_index_find(const KeyIndex& index, const IndexKey& key) {
  size_t mask = index.slots.size() - 1;
  uint32_t hash = key.hash();
  std::string_view text = key.text();
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const KeyIndex::Slot& slot = index.slots[i];
    if (slot.position == kNoPosition) return -1;
    if (slot.hash != hash || slot.length != slot_length(text.size()) || slot.exact != key.exact())
      continue;
    if (text.size() <= kSlotKeyBytes
            ? same_slot_text(slot.text, text.data())
            : std::string_view(index.long_keys)
                      .substr(index.keys[static_cast<size_t>(slot.position)].at,
                              index.keys[static_cast<size_t>(slot.position)].length) == text)
      return slot.position;
  }
}
