/*
 * Checks, with tables of inputs and expected texts, how text is made fit for HTML, how counts are
 * grouped, and how chart axes and day labels are worked out.
 */
#include "html/html_text.h"

#include <gtest/gtest.h>

#include "html/svg_charts.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

TEST(HtmlText, EscapesMarkupAndRepairsBrokenUtf8) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Bytes that form no valid sequence get one U+FFFD each, so C0 AF E0 80 AF gives five; a
  // well-formed sequence for a character that is not let through gets one for the whole, as C2 85
  // does. The case of control characters states its length, 7, because its text holds a zero byte.
  const Case cases[] = {
      {"markup", "<script>a&b</script>", "&lt;script&gt;a&amp;b&lt;/script&gt;"},
      {"quotes", "\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
      {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA8"},
      {"lone high byte", "a\xFFz", "a" + kBad + "z"},
      {"stray continuation", "\x80\x80", kBad + kBad},
      {"cut sequence at the end", "ab\xE2\x82", "ab" + kBad + kBad},
      {"cut sequence before ASCII", "\xC3<", kBad + "&lt;"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", kBad + kBad + kBad + kBad + kBad},
      {"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
      {"control characters", std::string("a\x01\x7F\tb\0c", 7), "a" + kBad + kBad + "\tb" + kBad + "c"},
      {"C1 control and noncharacters", "\xC2\x85\xEF\xB7\x90\xEF\xBF\xBE", kBad + kBad + kBad},
  };
  for (const Case& c : cases) EXPECT_EQ(html_escaped(c.in), c.out) << c.name;
}

TEST(HtmlText, GroupsDigitsOfCounts) {
  // U+202F, the narrow no-break space.
  const std::string gap = "\xE2\x80\xAF";
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1" + gap + "000"},
      {4294967295u, "4" + gap + "294" + gap + "967" + gap + "295"}};
  for (const auto& [value, text] : cases) {
    std::string out;
    append_count(out, value);
    EXPECT_EQ(out, text) << value;
  }
}

TEST(SvgCharts, AxisStepsAreRoundAndCoverTheMaximum) {
  // The step is the smallest round one that reaches the maximum in four: 4 * 100 = 400 covers 351
  // but not 401, which takes 200.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 1}, {1, 1}, {3, 1}, {7, 2}, {290, 100}, {351, 100}, {401, 200},
      {1000, 500}, {4294967295u, 2000000000u}};
  for (const auto& [maximum, step] : cases) {
    EXPECT_EQ(axis_step(maximum, 4), step) << maximum;
    // Widened first, as 4 * 2000000000 does not fit in 32 bits.
    EXPECT_GE(uint64_t{axis_step(maximum, 4)} * 4 + (maximum == 0), maximum) << maximum;
  }
}

TEST(SvgCharts, DayKeysReadAsDates) {
  EXPECT_EQ(day_label("1994-01-17", true), "17 Jan 1994");
  EXPECT_EQ(day_label("2024-12-01", false), "1 Dec");
  // Keys that are no dates are shown as they are, made safe.
  EXPECT_EQ(day_label("1994-13-01", true), "1994-13-01");
  EXPECT_EQ(day_label("01-17-94<b>", true), "01-17-94&lt;b&gt;");
}

}  // namespace
