#include "platform/text_counts.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text_reader.h"
#include "test_support.h"

namespace {

constexpr int64_t kPiece = 2046;

struct ReaderCount {
  int64_t pieces = 0;
  int64_t counted = 0;
};

ReaderCount count_with_reader(const std::string& text, size_t capacity) {
  ScopedTempDir dir;
  write_file(dir.file("f"), text);
  int fd = open(dir.file("f").c_str(), O_RDONLY);
  std::vector<char> buffer(capacity);
  TextReader reader;
  text_reader_start(reader, fd, buffer.data(), buffer.size(), kPiece);
  ReaderCount out;
  TextPiece piece;
  while (text_reader_next(reader, piece)) {
    ++out.pieces;
    out.counted += static_cast<int64_t>(piece.counted);
  }
  close(fd);
  return out;
}

// The text counted in calls of `step` bytes.
TextCounts count_in_steps(const std::string& text, size_t step) {
  TextCounts counts;
  for (size_t at = 0; at < text.size(); at += step)
    count_text(counts, text.data() + at, std::min(step, text.size() - at), kPiece);
  return counts;
}

// A line of `n` characters, `r` of them carriage returns at its end, and
// its line feed.
std::string line(size_t n, size_t r = 0) { return std::string(n - r, 'x') + std::string(r, '\r') + "\n"; }

}  // namespace

// Lines as the reader cuts them: pieces of long lines, a carriage return
// dropped only right before the line feed (and across any boundary of the
// calls), carriage returns elsewhere, empty lines; every split into calls
// gives the reader's pieces and the characters they count.
TEST(TextCounts, CountsThePiecesTheReaderGives) {
  std::string text;
  for (size_t n : {0, 1, 62, 63, 64, 65, 2045, 2046, 2047, 2048, 4091, 4092, 4093, 6138, 7000})
    for (size_t r : {0, 1, 2})
      if (r <= n) text += line(n, r);
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    size_t n = random() % 90;
    std::string l = line(n, n > 0 && random() % 3 == 0 ? 1 : 0);
    if (n > 2 && random() % 5 == 0) l[random() % (n - 1)] = '\r';  // kept: no line feed after it
    text += l;
  }
  ReaderCount want = count_with_reader(text, 8192);
  for (size_t step : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65}, size_t{4096}, text.size()}) {
    SCOPED_TRACE(step);
    TextCounts got = count_in_steps(text, step);
    EXPECT_EQ(got.unusual, UnusualText::none);
    EXPECT_EQ(got.since_line_feed, 0);
    EXPECT_EQ(counted_pieces(got), want.pieces);
    EXPECT_EQ(counted_characters(got), want.counted);
  }
}

// A NUL or a Ctrl-Z is told, the first met, wherever it falls.
TEST(TextCounts, TellsANulOrACtrlZ) {
  const std::string base = line(100) + line(200, 1) + line(3000);
  for (size_t at : {size_t{0}, size_t{5}, size_t{63}, size_t{64}, size_t{150}, size_t{310}, base.size() - 2}) {
    for (char c : {'\0', '\x1a'}) {
      std::string text = base;
      text[at] = c;
      for (size_t step : {16, 64, 1000}) {
        TextCounts got = count_in_steps(text, step);
        EXPECT_EQ(got.unusual, c == '\0' ? UnusualText::nul : UnusualText::ctrl_z) << at;
      }
    }
  }
  std::string both = base;
  both[70] = '\x1a';
  both[300] = '\0';
  EXPECT_EQ(count_in_steps(both, 64).unusual, UnusualText::ctrl_z);
}
