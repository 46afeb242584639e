#include "stats/key_index.h"

#include <bit>
#include <cstring>

#include "stats/text_scan.h"

constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

static uint32_t finish_hash(uint64_t h) {
  h ^= h >> 32;
  h *= kMultiplier;
  return static_cast<uint32_t>(h >> 32);
}

// The `n` (below 8) bytes at `p` as the first bytes of a word, the others 0.
static uint64_t load_short(const char* p, size_t n) {
  uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 4) {  // two four-byte reads, overlapping on the same bytes
      uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return low | (static_cast<uint64_t>(high) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
    return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
  }
  std::memcpy(&w, p, n);
  return w;
}

static uint64_t mix_word(uint64_t h, uint64_t w) {
  h = (h ^ w) * kMultiplier;
  return h ^ (h >> 29);
}

IndexKey::IndexKey(std::string_view key, size_t exact_at, bool fold_exact) {
  size_t n = key.size();
  char* out = inline_;
  if (n + 8 > kInline) {
    long_.reset(new char[n + kPadding]());
    out = long_.get();
  }
  char exact = exact_char(key, exact_at);
  exact_ = fold_exact ? fold_upper(exact) : exact;
  // The words of the NUL-padded folded text, each folded, stored and hashed
  // in one step; the length and the exact character set the start.
  uint64_t h = mix_word(n * kMultiplier, static_cast<unsigned char>(exact_));
  const char* in = key.data();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, in + i, 8);
    w = fold_upper_bytes(w);
    std::memcpy(out + i, &w, 8);
    h = mix_word(h, w);
  }
  uint64_t w = fold_upper_bytes(load_short(in + i, n - i));
  std::memcpy(out + i, &w, 8);
  h = mix_word(h, w);
  for (i += 8; i < kSlotKeyBytes; i += 8) std::memset(out + i, 0, 8);
  text_ = std::string_view(out, n);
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
