// The hash index kept beside each statistics table. Its key is the text
// folded to upper case together with the one character that the table
// compares exactly, so a hit is exactly the record a front-to-back walk
// with the table's comparison would find.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct KeyIndex {
  std::vector<int16_t> slots;    // table position, -1 for an empty slot
  std::vector<uint32_t> hashes;  // hash of the key in the same slot
  size_t entry_count = 0;        // table entries the index holds
  bool stale = true;             // rebuild before the next lookup
};

// The character a table compares exactly: position `exact_at` of the text,
// 0 when the text is shorter.
inline char exact_char(std::string_view key, size_t exact_at) {
  return exact_at < key.size() ? key[exact_at] : '\0';
}

uint32_t key_hash(std::string_view key, size_t exact_at);

// Equality as the tables define it: the exact character first, then the
// whole texts with letters folded.
bool key_equal(std::string_view a, std::string_view b, size_t exact_at);

void key_index_clear(KeyIndex& index, size_t capacity);
void key_index_insert(KeyIndex& index, uint32_t hash, int16_t position);
