// Splitting a line into words.
#pragma once

#include <cstddef>
#include <string_view>

#include "stats/text_scan.h"

// Takes the word at `p` (white space before it skipped) into `word`, cut to
// `capacity` characters, and returns the position after the whole word and
// the white space that follows it: the next word's first character or
// `end`. An empty or all-white text gives an empty word.
[[gnu::always_inline]] inline const char* next_word(const char* p, const char* end,
                                                    std::string_view& word, size_t capacity) {
  const char* start = skip_white(p, end);
  p = skip_word(start, end);
  size_t length = static_cast<size_t>(p - start);
  word = std::string_view(start, length < capacity ? length : capacity);
  return skip_white(p, end);
}
