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
inline bool is_white(unsigned char c) {
  return (c == ' ') | (static_cast<unsigned>(c - 9) < 5u);
}

inline char fold_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bit 7 of each byte of `w` that is white space, the other bits clear.
// Each test stays inside its byte (no carry crosses into the next one).
constexpr uint64_t white_byte_mask(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7full;
  uint64_t low = w & kLow;
  uint64_t below_14 = ~((low + (0x80 - 14) * kOnes) | w) & kHigh;
  uint64_t below_9 = ~((low + (0x80 - 9) * kOnes) | w) & kHigh;
  uint64_t not_space = w ^ (0x20 * kOnes);
  uint64_t space = ~(((not_space & kLow) + kLow) | not_space) & kHigh;
  return (below_14 & ~below_9) | space;
}

// The first byte of `text` for which white space (`white`) or its absence
// is true, eight bytes at a time while eight are left; `end` when none.
template <bool white>
[[gnu::always_inline]] inline const char* find_first(const char* p, const char* end) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    uint64_t hits = white ? white_byte_mask(w) : (~white_byte_mask(w) & kHigh);
    if (hits != 0) {
      if constexpr (std::endian::native == std::endian::little)
        return p + std::countr_zero(hits) / 8;
      else
        return p + std::countl_zero(hits) / 8;
    }
    p += 8;
  }
  while (p < end && is_white(static_cast<unsigned char>(*p)) != white) ++p;
  return p;
}

// Past the run of white space at `p`.
[[gnu::always_inline]] inline const char* skip_white(const char* p, const char* end) {
  if (p < end && !is_white(static_cast<unsigned char>(*p))) return p;  // the common case
  return find_first<false>(p, end);
}

// Past the run of characters other than white space at `p`.
[[gnu::always_inline]] inline const char* skip_word(const char* p, const char* end) {
  return find_first<true>(p, end);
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

// A literal text of a format, character by character; false on a mismatch.
// The only white space a literal holds is the space. When the text holds
// the literal's very bytes, each of its spaces matches exactly the one space
// there (what follows is the literal's next, non-white character), so the
// cursor moves past them, and past any white space after a final space.
[[gnu::always_inline]] inline bool scan_text(ScanCursor& c, std::string_view literal) {
  size_t n = literal.size();
  if (static_cast<size_t>(c.end - c.p) >= n && std::memcmp(c.p, literal.data(), n) == 0) {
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
  bool negative = false;
  if (p < c.end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p >= c.end || static_cast<unsigned>(*p - '0') > 9u) return false;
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
