#include "stats/text_scan.h"

#include <gtest/gtest.h>

// Every byte value in every position of a word folds as fold_upper folds it
// alone, whatever its neighbours are.
TEST(FoldUpperBytes, AgreesWithFoldUpperOnEveryByte) {
  for (int neighbour : {0x00, 0x60, 0x61, 0x7a, 0x7b, 0x80, 0xe1, 0xff}) {
    for (int b = 0; b < 256; ++b) {
      for (int at = 0; at < 8; ++at) {
        unsigned char bytes[8];
        for (unsigned char& x : bytes) x = static_cast<unsigned char>(neighbour);
        bytes[at] = static_cast<unsigned char>(b);
        uint64_t w;
        std::memcpy(&w, bytes, 8);
        w = fold_upper_bytes(w);
        unsigned char folded[8];
        std::memcpy(folded, &w, 8);
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(folded[k], static_cast<unsigned char>(fold_upper(static_cast<char>(bytes[k]))))
              << "byte " << b << " at " << at << " next to " << neighbour;
      }
    }
  }
}

TEST(ScanText, LiteralSpacesMatchAnyRunOfWhiteSpace) {
  struct Case {
    const char* text;
    const char* literal;
    bool matches;
    size_t consumed;
  };
  const Case cases[] = {
      {" (Sent=5", " (Sent=", true, 7},   {"(Sent=5", " (Sent=", true, 6},
      {" \t (Sent=5", " (Sent=", true, 9}, {" (sent=5", " (Sent=", false, 0},
      {". \t 7", ". ", true, 4},          {".7", ". ", true, 1},
      {" (Sen", " (Sent=", false, 0},     {"", "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.literal);
    ScanCursor cursor = scan_cursor(c.text);
    const char* start = cursor.p;
    EXPECT_EQ(scan_text(cursor, c.literal), c.matches);
    if (c.matches) {
      EXPECT_EQ(static_cast<size_t>(cursor.p - start), c.consumed);
    }
  }
}

// A word ends at the first white byte whatever the bytes around it and
// wherever it falls in the eight-byte steps; bytes from 128 up never end it.
TEST(SkipWord, StopsAtTheFirstWhiteByteOnly) {
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < 19; ++at) {
      char text[19];
      for (char& x : text) x = static_cast<char>(b == 0xa0 ? 0x89 : 0xa0);
      text[at] = static_cast<char>(b);
      SCOPED_TRACE(b);
      SCOPED_TRACE(at);
      const char* stop = skip_word(text, text + sizeof text);
      EXPECT_EQ(stop, is_white(static_cast<unsigned char>(b)) ? text + at : text + sizeof text);
    }
  }
}

// Every length, with no difference and with one at each position.
TEST(SameBytes, FindsADifferenceAnywhere) {
  const char a[] = "0123456789abcdefghijklmnop";
  for (size_t n = 0; n <= 24; ++n) {
    SCOPED_TRACE(n);
    char b[sizeof a];
    std::memcpy(b, a, sizeof a);
    EXPECT_TRUE(same_bytes(a, b, n));
    for (size_t at = 0; at < n; ++at) {
      SCOPED_TRACE(at);
      b[at] = '#';
      EXPECT_FALSE(same_bytes(a, b, n));
      b[at] = a[at];
    }
  }
}

// A run ends at the first other byte, whatever it is and wherever it falls
// in the eight-byte steps, and at the end of the text.
TEST(SkipRun, StopsAtTheFirstOtherByte) {
  for (int b = 0; b < 256; ++b) {
    if (b == '.') continue;
    for (size_t at = 0; at <= 20; ++at) {  // 20: none, the run goes to the end
      SCOPED_TRACE(b);
      SCOPED_TRACE(at);
      char text[20];
      std::memset(text, '.', sizeof text);
      if (at < sizeof text) text[at] = static_cast<char>(b);
      EXPECT_EQ(skip_run(text, text + sizeof text, '.'), text + at);
    }
  }
}

TEST(ScanUnsigned, SignDigitsAndFailures) {
  struct Case {
    const char* text;
    bool read;
    uint32_t value;
    const char* rest;  // what the cursor is left at
  };
  const Case cases[] = {
      {"12 x", true, 12, " x"},       {" \t7x", true, 7, "x"},
      {"+5", true, 5, ""},            {"-1)", true, 4294967295u, ")"},
      {"4294967301", true, 5, ""},    {"+", false, 0, "+"},
      {"-x", false, 0, "-x"},         {"+-3", false, 0, "+-3"},
      {"", false, 0, ""},             {"  ", false, 0, "  "},
      {"x1", false, 0, "x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScanCursor cursor = scan_cursor(c.text);
    uint32_t value = 0;
    EXPECT_EQ(scan_unsigned(cursor, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(std::string_view(cursor.p, static_cast<size_t>(cursor.end - cursor.p)), c.rest);
  }
}
