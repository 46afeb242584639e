// The key of a table's index: the one character that the table compares
// exactly, followed by the text folded to upper case, so that a key found
// is exactly the record a front-to-back walk with the table's comparison
// would find (key_interner.h numbers the keys in this form).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A key's folded text is NUL-padded to at least this many bytes, so that
// short keys compare as a few words.
constexpr size_t kSlotKeyBytes = 24;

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
