// Splitting a line into words.
#pragma once

#include <cstddef>
#include <string_view>

// Takes the word at `p` (white space before it skipped) into `word`, cut to
// `capacity` characters, and returns the position after the whole word and
// the white space that follows it: the next word's first character or
// `end`. An empty or all-white text gives an empty word.
const char* next_word(const char* p, const char* end, std::string_view& word, size_t capacity);
