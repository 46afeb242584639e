#include "log/next_word.h"

#include "stats/text_scan.h"

const char* next_word(const char* p, const char* end, std::string_view& word, size_t capacity) {
  while (p < end && is_white(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  while (p < end && !is_white(static_cast<unsigned char>(*p))) ++p;
  size_t length = static_cast<size_t>(p - start);
  word = std::string_view(start, length < capacity ? length : capacity);
  while (p < end && is_white(static_cast<unsigned char>(*p))) ++p;
  return p;
}
