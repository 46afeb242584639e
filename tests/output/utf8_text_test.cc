#include "output/utf8_text.h"

#include <gtest/gtest.h>

TEST(ValidUtf8, ValidSequencesStayAndEveryStrayByteIsReplaced) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"ASCII.TAG", "ASCII.TAG"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA8"},
      {"CP437 \x82\x8A", "CP437 " + r + r},             // high bytes of a DOS code page
      {"cut \xE2\x82", "cut " + r + r},                  // a sequence cut short at the end
      {"\xC0\xAF overlong", r + r + " overlong"},        // overlong form of '/'
      {"\xED\xA0\x80 surrogate", r + r + r + " surrogate"},
      {"\xF4\x90\x80\x80 above", r + r + r + r + " above"},  // above U+10FFFF
      {"\xC3(", r + "("},                                // a lead byte without its follower
      {std::string("nul\0in", 6), std::string("nul\0in", 6)},
  };
  for (const Case& c : cases) EXPECT_EQ(valid_utf8(c.in), c.out) << c.in;
}
