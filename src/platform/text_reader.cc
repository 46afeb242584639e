/*
 * Cuts a stream of bytes into text pieces that point into one block buffer given by the caller. A
 * start function resets the reader; text_reader_next then looks for a line feed in the unread
 * bytes and refills the buffer only when they hold neither a whole line nor more than one piece. A
 * refill moves the unread bytes to the front, which is what ends the life of the pieces handed out
 * before. `begin`, `end`, `next_nul` and `origin` all describe that one buffer and have to change
 * together.
 */
#include "platform/text_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/byte_source.h"
#include "platform/content_hash.h"
#include "platform/files.h"

void text_reader_start(TextReader& reader, int fd, char* buffer, size_t capacity,
                       size_t max_piece) {
  reader = TextReader{};
  reader.fd = fd;
  reader.buffer = buffer;
  reader.capacity = capacity;
  reader.max_piece = max_piece;
}

void text_reader_start(TextReader& reader, ByteSource& source, char* buffer, size_t capacity,
                       size_t max_piece) {
  text_reader_start(reader, source.fd, buffer, capacity, max_piece);
  reader.source = &source;
}

void text_reader_start_range(TextReader& reader, int fd, char* buffer, size_t capacity,
                             size_t max_piece, int64_t offset, int64_t limit) {
  text_reader_start(reader, fd, buffer, capacity, max_piece);
  reader.next_read = offset;
  reader.limit = limit;
  // Offsets are `origin` plus a place in the buffer, so starting here makes them positions in the
  // file.
  reader.origin = offset;
  reader.taken = offset;
}

static ssize_t read_more(TextReader& r, char* into, size_t capacity) {
  if (r.source) return byte_source_read(*r.source, into, capacity);
  ssize_t got;
  if (r.next_read >= 0) {  // a range, by position
    if (r.next_read >= r.limit) return 0;
    // Bytes past the limit must not enter the buffer: at position 90 with limit 100, a request for
    // 64 bytes becomes one for 10.
    if (static_cast<int64_t>(capacity) > r.limit - r.next_read)
      capacity = static_cast<size_t>(r.limit - r.next_read);
    got = read_file_at(r.fd, into, capacity, r.next_read);
    if (got > 0) r.next_read += got;
    return got;
  }
  do {
    got = read(r.fd, into, capacity);
  } while (got < 0 && errno == EINTR);
  return got;
}

static void find_next_nul(TextReader& r, size_t from) {
  const void* p = std::memchr(r.buffer + from, 0, r.end - from);
  r.next_nul = p ? static_cast<size_t>(static_cast<const char*>(p) - r.buffer) : r.end;
}

// Moves the unread data to the front and reads more behind it.
static void refill(TextReader& r) {
  size_t unread = r.end - r.begin;
  if (r.begin > 0 && unread > 0) std::memmove(r.buffer, r.buffer + r.begin, unread);
  // Keeps `origin` plus index the same for every unread byte: with `origin` 1000 and `begin` 300,
  // the byte at 1300 moves to index 0 and `origin` becomes 1300.
  r.origin += static_cast<int64_t>(r.begin);
  r.begin = 0;
  r.end = unread;
  while (r.end < r.capacity) {
    ssize_t got = read_more(r, r.buffer + r.end, r.capacity - r.end);
    if (got <= 0) {
      r.at_eof = true;
      r.read_failed = got < 0;
      break;
    }
    // Only the new bytes need the search. A Ctrl-Z and what follows it stay out of the buffer, the
    // hash and `taken`.
    const void* ctrl_z = std::memchr(r.buffer + r.end, 26, static_cast<size_t>(got));
    size_t kept = ctrl_z ? static_cast<size_t>(static_cast<const char*>(ctrl_z) - (r.buffer + r.end))
                         : static_cast<size_t>(got);
    if (r.hash) content_hash_update(*r.hash, r.buffer + r.end, kept);
    r.taken += static_cast<int64_t>(kept);
    r.end += kept;
    if (ctrl_z) {
      r.at_eof = true;
      r.ctrl_z = true;
      break;
    }
    break;  // one read per refill keeps blocks large without waiting on pipes
  }
  find_next_nul(r, 0);
}

// Fills a piece of `length` characters at `start`, ended by a line feed when
// `has_lf`.
static void make_piece(TextReader& r, const char* start, size_t length, bool has_lf,
                       TextPiece& piece) {
  size_t offset = static_cast<size_t>(start - r.buffer);
  size_t text = length;
  bool cut = false;
  // The known NUL may lie in text already handed out, as lines do not update it when they pass;
  // then the search starts again at this piece.
  if (r.next_nul < offset) find_next_nul(r, offset);
  if (r.next_nul < offset + length) {
    text = r.next_nul - offset;
    cut = true;
  }
  piece.text = std::string_view(start, text);
  // Five characters and a line feed count 7; with a NUL as the third character the text is 2 long
  // and counts 3, the line feed being beyond the cut.
  piece.counted = text + ((has_lf && !cut) ? 1 : 0) + 1;
  piece.line_feed = has_lf;
}

int64_t text_piece_offset(const TextReader& reader, const TextPiece& piece) {
  return reader.origin + (piece.text.data() - reader.buffer);
}

// Hands out the next piece of a line of `length` characters at `start`.
static void emit_line(TextReader& r, const char* start, size_t length, bool has_lf,
                      TextPiece& piece) {
  // A piece of full length has no room for the line feed, hence `>=`: with a limit of 2046, a line
  // of 2046 characters gives a full piece and then an empty one that carries the line feed.
  // Without a line feed nothing is left over, and the full piece ends the line.
  if (length >= r.max_piece) {
    make_piece(r, start, r.max_piece, false, piece);
    r.rest = start + r.max_piece;
    r.rest_length = length - r.max_piece;
    r.rest_has_lf = has_lf;
    if (r.rest_length == 0 && !has_lf) r.rest = nullptr;
    piece.line_end = r.rest == nullptr;
    return;
  }
  make_piece(r, start, length, has_lf, piece);
  piece.line_end = true;
}

bool text_reader_next(TextReader& r, TextPiece& piece) {
  // The rest of a long line must go out before any refill, because `begin` may already lie past it
  // and its bytes would be overwritten.
  if (r.rest) {
    const char* start = r.rest;
    size_t length = r.rest_length;
    bool has_lf = r.rest_has_lf;
    r.rest = nullptr;
    emit_line(r, start, length, has_lf, piece);
    return true;
  }
  for (;;) {
    const char* start = r.buffer + r.begin;
    size_t avail = r.end - r.begin;
    const char* lf = avail ? static_cast<const char*>(std::memchr(start, '\n', avail)) : nullptr;
    if (lf) {
      size_t length = static_cast<size_t>(lf - start);
      if (length > 0 && start[length - 1] == '\r') --length;
      r.begin = static_cast<size_t>(lf - r.buffer) + 1;
      size_t offset = static_cast<size_t>(start - r.buffer);
      // A `next_nul` left behind by an earlier line also fails this test, which leads to
      // make_piece and a new search.
      if (length < r.max_piece && r.next_nul >= offset + length) {
        // The usual line: short, no NUL in it.
        piece.text = std::string_view(start, length);
        piece.counted = length + 2;
        piece.line_end = true;
        piece.line_feed = true;
        return true;
      }
      emit_line(r, start, length, true, piece);
      return true;
    }
    if (r.at_eof) {
      if (avail == 0) return false;
      r.begin = r.end;
      // No line feed follows, so a carriage return at the very end stays in the text.
      emit_line(r, start, avail, false, piece);
      return true;
    }
    if (avail > r.max_piece) {
      // The byte after this piece is there and is no line feed, so no
      // carriage return inside the piece can be one that text mode drops.
      r.begin += r.max_piece;
      make_piece(r, start, r.max_piece, false, piece);
      piece.line_end = false;
      return true;
    }
    // At most `max_piece` bytes are unread here, so a capacity of `max_piece` + 2 leaves room to
    // read at least two more.
    refill(r);
  }
}
