#include "platform/text_counts.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kCtrlZ = 26;

// The bits set in `x`, without the library call a compiler makes of a
// population count for processors that may lack the instruction.
inline int64_t bits_set(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<int64_t>((x * 0x0101010101010101ull) >> 56);
}

void note(TextCounts& counts, UnusualText why) {
  if (counts.unusual == UnusualText::none) counts.unusual = why;
}

// A line feed after `before` bytes of its line, the last of them a
// carriage return when `returned`.
inline void line_feed(TextCounts& counts, int64_t before, bool returned, int64_t piece) {
  ++counts.line_feeds;
  if (returned) ++counts.dropped_returns;
  int64_t length = before - (returned ? 1 : 0);
  if (length >= piece) counts.long_pieces += length / piece;
}

// One byte at a time: the bytes a block of 64 leaves.
void count_bytes(TextCounts& counts, const char* p, size_t n, int64_t piece) {
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c == '\n') {
      line_feed(counts, counts.since_line_feed, counts.after_return, piece);
      counts.since_line_feed = 0;
    } else {
      ++counts.since_line_feed;
      if (c == '\0') note(counts, UnusualText::nul);
      if (c == kCtrlZ) note(counts, UnusualText::ctrl_z);
    }
    counts.after_return = c == '\r';
  }
}

#if defined(__SSE2__)
// The bits of the 64 bytes a, b, c, d that equal `value`.
inline uint64_t bytes_equal(__m128i a, __m128i b, __m128i c, __m128i d, char value) {
  __m128i v = _mm_set1_epi8(value);
  uint64_t m0 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, v)));
  uint64_t m1 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, v)));
  uint64_t m2 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, v)));
  uint64_t m3 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(d, v)));
  return m0 | m1 << 16 | m2 << 32 | m3 << 48;
}
#endif

}  // namespace

void count_text(TextCounts& counts, const char* p, size_t n, int64_t piece) {
  counts.bytes += static_cast<int64_t>(n);
  size_t done = 0;
#if defined(__SSE2__)
  for (; done + 64 <= n; done += 64) {
    const char* at = p + done;
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48));
    if ((bytes_equal(a, b, c, d, '\0') | bytes_equal(a, b, c, d, kCtrlZ)) != 0) {
      count_bytes(counts, at, n - done, piece);  // which first, and where, byte by byte
      return;
    }
    uint64_t lf = bytes_equal(a, b, c, d, '\n');
    uint64_t cr = bytes_equal(a, b, c, d, '\r');
    uint64_t returned = (cr << 1 | (counts.after_return ? 1 : 0)) & lf;
    counts.after_return = (cr >> 63) != 0;
    if (lf == 0) {
      counts.since_line_feed += 64;
      continue;
    }
    // Only the first line feed can end a line of a piece's length or more.
    int first = std::countr_zero(lf);
    int64_t before = counts.since_line_feed + first;
    if (before >= piece) {
      line_feed(counts, before, (returned & (lf & -lf)) != 0, piece);
    } else {
      ++counts.line_feeds;
      counts.dropped_returns += (returned & (lf & -lf)) != 0;
    }
    uint64_t rest = lf & (lf - 1);
    counts.line_feeds += bits_set(rest);
    if (returned & rest) counts.dropped_returns += bits_set(returned & rest);
    counts.since_line_feed = std::countl_zero(lf);
  }
#endif
  count_bytes(counts, p + done, n - done, piece);
}
