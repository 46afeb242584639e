// A whole text read through the text reader, for the tests of the reader
// and of what counts as it would.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/text_reader.h"
#include "test_support.h"

struct Read {
  std::vector<std::string> pieces;
  size_t counted = 0;
};

inline Read read_all(const std::string& content, size_t capacity = 4096,
                     size_t max_piece = 2046) {
  ScopedTempDir dir;
  write_file(dir.file("f"), content);
  int fd = open(dir.file("f").c_str(), O_RDONLY);
  std::vector<char> buffer(capacity);
  TextReader reader;
  text_reader_start(reader, fd, buffer.data(), buffer.size(), max_piece);
  Read out;
  TextPiece piece;
  while (text_reader_next(reader, piece)) {
    out.pieces.emplace_back(piece.text);
    out.counted += piece.counted;
  }
  close(fd);
  return out;
}
