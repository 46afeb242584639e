#include "base/shown_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShownText, ControlCharactersBecomeQuestionMarksByteForByte) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"SYSOP_CHAT", "SYSOP_CHAT"},
      {"\x1b]0;owned\x07", "?]0;owned?"},     // a terminal title sequence
      {"A\rB\nC\tD", "A?B?C?D"},
      {"NUL\0X"s, "NUL?X"},
      {"DEL\x7f", "DEL?"},
      {"\xc2\x9b" "31m", "??31m"},           // C1 CSI, two bytes, two marks
      {"\xc2\x80\xc2\x9f", "????"},
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},  // other UTF-8 letters stay
      {"\x9b\x80\xe9", "\x9b\x80\xe9"},      // 8-bit letters stay
      {"\xc2\xc2\x85", "\xc2??"},
      {"\xc2", "\xc2"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_text(c.in), c.out) << c.in;
    EXPECT_EQ(shown_text(c.in).size(), c.in.size());
  }
}
