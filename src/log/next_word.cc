/*
 * Takes one word per call; with capacity 3, "abcdef gh" gives "abc" and returns at "gh".
 */
#include "log/next_word.h"

#include "stats/text_scan.h"

const char* next_word(const char* p, const char* end, std::string_view& word, size_t capacity) {
  const char* start = skip_white(p, end);
  p = skip_word(start, end);
  size_t length = static_cast<size_t>(p - start);
  word = std::string_view(start, length < capacity ? length : capacity);
  return skip_white(p, end);
}
