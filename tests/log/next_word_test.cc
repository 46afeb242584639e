/*
 * Checks that next_word yields one word of a line at a time and returns where the next begins, so
 * that calls can be chained until the end.
 */
#include "log/next_word.h"

#include <gtest/gtest.h>

TEST(NextWord, SplitsOnWhiteSpaceOnly) {
  std::string line = "  B\t01-17-1994 \v21:30:05\xA0x\r\n";
  const char* end = line.data() + line.size();
  std::string_view w;
  const char* p = next_word(line.data(), end, w, 255);
  EXPECT_EQ(w, "B");
  EXPECT_EQ(*p, '0');
  p = next_word(p, end, w, 255);
  EXPECT_EQ(w, "01-17-1994");
  p = next_word(p, end, w, 255);
  EXPECT_EQ(w, "21:30:05\xA0x");  // bytes above 127 are never white space
  EXPECT_EQ(p, end);
  p = next_word(p, end, w, 255);
  EXPECT_EQ(w, "");
  EXPECT_EQ(p, end);
}

TEST(NextWord, LongWordsAreCutButSkippedWhole) {
  std::string line = std::string(300, 'x') + " next";
  std::string_view w;
  const char* p = next_word(line.data(), line.data() + line.size(), w, 255);
  EXPECT_EQ(w.size(), 255u);
  // The view is built from a bare pointer and relies on the string's terminating zero.
  EXPECT_EQ(std::string_view(p), "next");
}
