// Small matchers that read numbers and words from text the way the C
// library's formatted input reads them, without copying or allocating. A
// format such as " (%lu sec" is written as a short sequence of these calls.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// White space wherever words are split: space, tab, line feed, vertical
// tab, form feed and carriage return. Bytes from 128 up never are.
struct WhiteTable {
  bool white[256];
  constexpr WhiteTable() : white() {
    for (int c = 9; c <= 13; ++c) white[c] = true;
    white[static_cast<int>(' ')] = true;
  }
};
inline constexpr WhiteTable kWhiteTable{};

inline bool is_white(unsigned char c) { return kWhiteTable.white[c]; }

inline char fold_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// fold_upper on each of the eight bytes of `w`.
constexpr uint64_t fold_upper_bytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full;
  uint64_t low = w & kLow;
  uint64_t from_a = (low + (0x80 - 'a') * kOnes) & ~w & kHigh;  // 'a' or above, below 128
  uint64_t past_z = (low + (0x80 - 'z' - 1) * kOnes) & kHigh;
  return w - ((from_a & ~past_z) >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// Past the run of white space at `p`.
[[gnu::always_inline]] inline const char* skip_white(const char* p, const char* end) {
  while (p < end && is_white(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// 0x80 in each byte of `w` that is white space, 0 in the others. Each byte
// is tested on its own (no carry crosses bytes), so every flag is exact.
constexpr uint64_t white_bytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full;
  uint64_t low = w & kLow;
  uint64_t from_tab = low + (0x80 - 9) * kOnes;     // 9 or above
  uint64_t past_return = low + (0x80 - 14) * kOnes; // 14 or above
  uint64_t not_space = (low ^ (0x20 * kOnes)) + kLow;
  return ((from_tab & ~past_return) | ~not_space) & ~w & kHigh;
}

// Past the run of characters other than white space at `p`; eight bytes at
// a time where the byte order allows.
[[gnu::always_inline]] inline const char* skip_word(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      uint64_t white = white_bytes(w);
      if (white != 0) return p + (std::countr_zero(white) >> 3);
      p += 8;
    }
  }
  while (p < end && !is_white(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Past the run of `repeated` characters at `p`; eight bytes at a time where
// the byte order allows.
[[gnu::always_inline]] inline const char* skip_run(const char* p, const char* end, char repeated) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full;
    uint64_t pattern = kOnes * static_cast<unsigned char>(repeated);
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      uint64_t x = w ^ pattern;  // 0 in each byte that is the character
      uint64_t other = ((x & kLow) + kLow) | x;  // high bit set where x is not 0
      other &= ~kLow;
      if (other != 0) return p + (std::countr_zero(other) >> 3);
      p += 8;
    }
  }
  while (p < end && *p == repeated) ++p;
  return p;
}

// A position in a text being scanned.
struct ScanCursor {
  const char* p;
  const char* end;
};

inline ScanCursor scan_cursor(std::string_view text) {
  return ScanCursor{text.data(), text.data() + text.size()};
}

// A space in a format: skips any run of white space, including none.
[[gnu::always_inline]] inline void scan_space(ScanCursor& c) { c.p = skip_white(c.p, c.end); }

// A literal character of a format; false (cursor unchanged) on a mismatch.
[[gnu::always_inline]] inline bool scan_char(ScanCursor& c, char literal) {
  if (c.p < c.end && *c.p == literal) {
    ++c.p;
    return true;
  }
  return false;
}

bool scan_text_slowly(ScanCursor& c, std::string_view literal);

// The `n` bytes at `a` and at `b` are the same; short runs as one or two
// overlapping word reads instead of a call.
[[gnu::always_inline]] inline bool same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t x0, x1, y0, y1;
    std::memcpy(&x0, a, 8);
    std::memcpy(&y0, b, 8);
    std::memcpy(&x1, a + n - 8, 8);
    std::memcpy(&y1, b + n - 8, 8);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n >= 4 && n < 8) {
    uint32_t x0, x1, y0, y1;
    std::memcpy(&x0, a, 4);
    std::memcpy(&y0, b, 4);
    std::memcpy(&x1, a + n - 4, 4);
    std::memcpy(&y1, b + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n < 4) {
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  return std::memcmp(a, b, n) == 0;
}

// A literal text of a format, character by character; false on a mismatch.
// The only white space a literal holds is the space. When the text holds
// the literal's very bytes, each of its spaces matches exactly the one space
// there (what follows is the literal's next, non-white character), so the
// cursor moves past them, and past any white space after a final space.
[[gnu::always_inline]] inline bool scan_text(ScanCursor& c, std::string_view literal) {
  size_t n = literal.size();
  if (static_cast<size_t>(c.end - c.p) >= n && same_bytes(c.p, literal.data(), n)) {
    c.p += n;
    if (n > 0 && literal[n - 1] == ' ') scan_space(c);
    return true;
  }
  return scan_text_slowly(c, literal);
}

// "%lu" with a 32-bit unsigned long: skips white space, takes one optional
// sign and at least one digit; the value is taken modulo 2^32 (a minus sign
// negates it there). False when no digit follows.
[[gnu::always_inline]] inline bool scan_unsigned(ScanCursor& c, uint32_t& value) {
  const char* p = skip_white(c.p, c.end);
  if (p >= c.end) return false;
  bool negative = false;
  if (static_cast<unsigned>(*p - '0') > 9u) {  // a sign, or no number
    if (*p != '+' && *p != '-') return false;
    negative = *p == '-';
    ++p;
    if (p >= c.end || static_cast<unsigned>(*p - '0') > 9u) return false;
  }
  uint32_t v = 0;
  do {
    v = v * 10u + static_cast<uint32_t>(*p - '0');
    ++p;
  } while (p < c.end && static_cast<unsigned>(*p - '0') <= 9u);
  value = negative ? 0u - v : v;
  c.p = p;
  return true;
}

// "%d" with a 16-bit int: as scan_unsigned, the value reduced modulo 65536
// to a signed 16-bit number.
bool scan_int16(ScanCursor& c, int16_t& value);

// "%s": skips white space and takes the run of characters up to the next
// white space. False at the end of the text.
inline bool scan_word(ScanCursor& c, std::string_view& word) {
  scan_space(c);
  const char* start = c.p;
  c.p = skip_word(c.p, c.end);
  if (c.p == start) return false;
  word = std::string_view(start, static_cast<size_t>(c.p - start));
  return true;
}

// A signed decimal number that never fails: leading white space, one
// optional sign, the digits up to the first other character, no digits
// giving 0; the result modulo 2^32. Stops the cursor after the digits.
uint32_t read_signed_decimal(ScanCursor& c);

// Reads "%d:%d/%d" into three 16-bit numbers; returns how many were read
// (numbers not read are 0).
int scan_address_numbers(std::string_view text, int16_t& zone, int16_t& net, int16_t& node);
