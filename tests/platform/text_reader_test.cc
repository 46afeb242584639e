#include "platform/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"
#include "text_reading.h"

TEST(TextReader, LineEndsAndCtrlZ) {
  Read r = read_all("one\r\ntwo\nthree\r\r\nlast");
  EXPECT_EQ(r.pieces, (std::vector<std::string>{"one", "two", "three\r", "last"}));
  // Each piece counts its characters (line feed included) plus one.
  EXPECT_EQ(r.counted, 5u + 5u + 8u + 5u);
  EXPECT_EQ(read_all("a\nb\x1a" "c\nd\n").pieces, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(read_all("").pieces.empty());
  EXPECT_EQ(read_all("lone\rcr\n").pieces, (std::vector<std::string>{"lone\rcr"}));
}

TEST(TextReader, LongLinesArriveInPieces) {
  for (size_t capacity : {size_t{2048}, size_t{4096}, size_t{1 << 16}}) {
    SCOPED_TRACE(capacity);
    Read r = read_all(std::string(5000, 'x') + "\nnext\n", capacity);
    ASSERT_EQ(r.pieces.size(), 4u);
    EXPECT_EQ(r.pieces[0].size(), 2046u);
    EXPECT_EQ(r.pieces[1].size(), 2046u);
    EXPECT_EQ(r.pieces[2].size(), 908u);
    EXPECT_EQ(r.pieces[3], "next");
    // A line of exactly 2046 characters leaves its line feed as a piece.
    Read exact = read_all(std::string(2046, 'y') + "\r\nz", capacity);
    ASSERT_EQ(exact.pieces.size(), 3u);
    EXPECT_EQ(exact.pieces[1], "");
    EXPECT_EQ(exact.pieces[2], "z");
    Read fits = read_all(std::string(2045, 'y') + "\r\n", capacity);
    EXPECT_EQ(fits.pieces.size(), 1u);
  }
}

TEST(TextReader, NulEndsTheText) {
  Read r = read_all(std::string("ab\0cd\nef\n", 9));
  EXPECT_EQ(r.pieces, (std::vector<std::string>{"ab", "ef"}));
  EXPECT_EQ(r.counted, 3u + 4u);
  // A NUL just before the line end, and lines after an earlier NUL.
  Read later = read_all(std::string("a\0\nbb\ncc\0d\nx\0\r\nz\n", 17));
  EXPECT_EQ(later.pieces, (std::vector<std::string>{"a", "bb", "cc", "x", "z"}));
  EXPECT_EQ(later.counted, 2u + 4u + 3u + 2u + 3u);
}

TEST(TextReader, LinesAcrossBlockBoundaries) {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += "line " + std::to_string(i) + "\r\n";
  Read r = read_all(content, 2048);
  ASSERT_EQ(r.pieces.size(), 3000u);
  EXPECT_EQ(r.pieces[2999], "line 2999");
  EXPECT_EQ(r.counted, content.size());
}

TEST(TextReader, ReadErrorEndsTheFileAndIsTold) {
  ScopedTempDir dir;
  std::vector<char> buffer(4096);
  TextReader reader;
  TextPiece piece;
  // Reading a folder fails at once.
  int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  text_reader_start(reader, fd, buffer.data(), buffer.size(), 2046);
  EXPECT_FALSE(text_reader_next(reader, piece));
  EXPECT_TRUE(reader.read_failed);
  close(fd);
  // The end of an ordinary file is no error.
  write_file(dir.file("f"), "one\n");
  fd = open(dir.file("f").c_str(), O_RDONLY);
  text_reader_start(reader, fd, buffer.data(), buffer.size(), 2046);
  while (text_reader_next(reader, piece)) {
  }
  EXPECT_FALSE(reader.read_failed);
  close(fd);
}

// A range that starts where a piece began gives the pieces a whole read gives
// from there, with the same counts and the same offsets: what reading one
// file in chunks relies on.
TEST(TextReader, RangeFromAnyPieceStartGoesOnLikeTheWholeRead) {
  const std::string texts[] = {
      "one\r\ntwo\nthree\r\r\nlast",
      std::string(5000, 'x') + "\r\nE after a long line\n" + std::string(2046, 'y') + "\r\nz",
      std::string(2047, 'w') + "\r\n" + std::string(4092, 'v') + "\n\r\n",
      std::string("a\0b\nc\0\0\nd\n", 11) + std::string(3000, 'n') + '\0' + "tail",
      "ends\r\nwith a Ctrl-Z\x1a" "after\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    ScopedTempDir dir;
    write_file(dir.file("f"), text);
    int fd = open(dir.file("f").c_str(), O_RDONLY);
    std::vector<char> buffer(4096);
    struct Piece {
      std::string text;
      size_t counted;
      int64_t end;
      bool operator==(const Piece&) const = default;
    };
    auto read_range = [&](int64_t from, int64_t limit) {
      TextReader reader;
      text_reader_start_range(reader, fd, buffer.data(), buffer.size(), 2046, from, limit);
      std::vector<Piece> pieces;
      TextPiece piece;
      while (text_reader_next(reader, piece))
        pieces.push_back({std::string(piece.text), piece.counted, text_reader_position(reader)});
      return pieces;
    };
    std::vector<Piece> whole = read_range(0, INT64_MAX);
    ASSERT_FALSE(whole.empty());
    for (size_t k = 0; k + 1 < whole.size(); ++k) {
      std::vector<Piece> rest = read_range(whole[k].end, INT64_MAX);
      EXPECT_EQ(rest, std::vector<Piece>(whole.begin() + static_cast<long>(k) + 1, whole.end()))
          << "from piece " << k + 1;
    }
    // A range that ends where a piece ended gives the pieces up to there.
    std::vector<Piece> head = read_range(0, whole[whole.size() / 2].end);
    EXPECT_EQ(head, std::vector<Piece>(whole.begin(),
                                       whole.begin() + static_cast<long>(whole.size() / 2) + 1));
    close(fd);
  }
}
