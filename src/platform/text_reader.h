// Text-mode reading of a file in large blocks, split into lines in place.
//
// The reader delivers what a DOS text-mode stream read line by line with a
// bounded line buffer would deliver: a carriage return directly before a
// line feed is dropped, a Ctrl-Z byte ends the file, and a line longer than
// the piece limit arrives in pieces of that many characters, each treated as
// a line of its own. Nothing is copied: a piece points into the block buffer
// and is valid until the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ByteSource;
struct ContentHash;

struct TextReader {
  int fd = -1;
  ByteSource* source = nullptr;  // when set, the bytes come through it instead of fd
  char* buffer = nullptr;     // caller-chosen block buffer
  size_t capacity = 0;        // bytes; at least max_piece + 2
  size_t max_piece = 2046;    // characters of one piece, the line feed included
  size_t begin = 0;           // unread data is buffer[begin, end)
  size_t end = 0;
  size_t next_nul = 0;        // first NUL at or after begin, or end when none
  bool at_eof = false;        // nothing more comes from fd (or Ctrl-Z was met)
  bool read_failed = false;   // the end came from a read error, not the file's end
  // Bytes taken from the source so far, up to a Ctrl-Z that ended the text
  // (what a reading that has ended counted); buffer[0] lies at `origin`.
  int64_t taken = 0;
  int64_t origin = 0;
  ContentHash* hash = nullptr;  // when set, fed every byte taken
  bool ctrl_z = false;        // the end came from a Ctrl-Z byte
  // Reading a range of the file by position (text_reader_start_range): the
  // next position to read and the position where the range ends; -1 when
  // the reader reads from the current position to the end.
  int64_t next_read = -1;
  int64_t limit = -1;
  // A long line still being handed out in pieces.
  const char* rest = nullptr;
  size_t rest_length = 0;
  bool rest_has_lf = false;
};

struct TextPiece {
  std::string_view text;   // up to the first NUL, without the line feed
  size_t counted = 0;      // characters up to the first NUL (line feed included) + 1
  bool line_end = false;   // the last piece of its line
  bool line_feed = false;  // that line ends with a line feed (the last line of a file may not)
};

// Starts reading fd (already open) through the given buffer.
void text_reader_start(TextReader& reader, int fd, char* buffer, size_t capacity,
                       size_t max_piece);

// Starts reading through a byte source (a plain descriptor or decompressed
// data); the source must outlive the reading.
void text_reader_start(TextReader& reader, ByteSource& source, char* buffer, size_t capacity,
                       size_t max_piece);

// Where a piece begins, counted in bytes taken from the source.
int64_t text_piece_offset(const TextReader& reader, const TextPiece& piece);

// Starts reading the bytes [offset, limit) of fd by position, as if the file
// began at `offset` and ended at `limit` (a range that starts right after a
// line feed, or at a piece boundary, gives the pieces a whole read gives
// there); offsets count from the file's start. The limit may lie beyond the
// file's end.
void text_reader_start_range(TextReader& reader, int fd, char* buffer, size_t capacity,
                             size_t max_piece, int64_t offset, int64_t limit);

// The offset right after the last piece handed out.
inline int64_t text_reader_position(const TextReader& r) {
  size_t at = r.rest ? static_cast<size_t>(r.rest - r.buffer) : r.begin;
  return r.origin + static_cast<int64_t>(at);
}

// The next piece; false at the end of the file or on a read error (which
// sets read_failed).
bool text_reader_next(TextReader& reader, TextPiece& piece);
