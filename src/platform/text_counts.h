// Counting the pieces of a stretch of text at vector speed, as the text
// reader (text_reader.h) would cut it when no NUL and no Ctrl-Z are in it.
// Then a line of L characters (a carriage return right before its line
// feed not among them: text mode drops it) is L / P + 1 pieces of at most
// P characters, the last with the line feed, each counting its characters
// and one more; for a NUL or a Ctrl-Z only the reader itself can tell.
#pragma once

#include <cstddef>
#include <cstdint>

// Why a stretch could not be counted so.
enum class UnusualText : uint8_t {
  none,
  nul,     // a NUL, which ends the text of its piece
  ctrl_z,  // a Ctrl-Z, which ends the text
};

struct TextCounts {
  int64_t bytes = 0;
  int64_t line_feeds = 0;
  int64_t dropped_returns = 0;  // carriage returns right before a line feed
  int64_t long_pieces = 0;      // the pieces of long lines beyond their first
  UnusualText unusual = UnusualText::none;  // the first met
  // Between calls:
  bool after_return = false;    // the last byte counted was a carriage return
  int64_t since_line_feed = 0;  // bytes counted since the last line feed
};

// Counts `n` bytes at `p` into `counts`, after those counted before, for
// pieces of `piece` characters at most.
void count_text(TextCounts& counts, const char* p, size_t n, int64_t piece);

// What the pieces counted, every line ended by its line feed: their number
// and the characters they count.
inline int64_t counted_pieces(const TextCounts& counts) {
  return counts.line_feeds + counts.long_pieces;
}
inline int64_t counted_characters(const TextCounts& counts) {
  return counts.bytes + counts.line_feeds - counts.dropped_returns + counts.long_pieces;
}
