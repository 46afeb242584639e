/*
 * Splits a log at line feeds into chunks that can be read independently, then counts what each
 * adds to the progress state. Cutting only probes around the intended boundaries and at the file's
 * tail. Counting then reads a whole chunk, first with the fast counter and, where that gives up,
 * again from the chunk's start through the piece reader.
 */
#include "log/log_chunks.h"

#include <algorithm>
#include <cstring>

#include "log/log_pieces.h"
#include "platform/files.h"
#include "platform/text_reader.h"

namespace {

constexpr size_t kProbeBytes = 64 * 1024;

// The offset right after the first line feed at or after `from` and before
// `limit`; `limit` when there is none, -1 on a read error.
int64_t after_next_line_feed(int fd, int64_t from, int64_t limit, char* probe) {
  while (from < limit) {
    size_t want = static_cast<size_t>(std::min<int64_t>(kProbeBytes, limit - from));
    long got = read_file_at(fd, probe, want, from);
    // Nothing read means the file now ends before `limit`, which is treated like finding no line
    // feed.
    if (got <= 0) return got < 0 ? -1 : limit;
    if (const void* lf = std::memchr(probe, '\n', static_cast<size_t>(got)))
      return from + (static_cast<const char*>(lf) - probe) + 1;
    from += got;
  }
  return limit;
}

}  // namespace

int64_t after_last_line_feed(int fd, int64_t limit, char* probe, size_t probe_size) {
  while (limit > 0) {
    int64_t from = std::max<int64_t>(0, limit - static_cast<int64_t>(probe_size));
    size_t want = static_cast<size_t>(limit - from);
    long got = read_file_at(fd, probe, want, from);
    if (got < 0) return -1;
    if (static_cast<size_t>(got) < want) {  // the file is shorter than it was
      // Searches again from the end actually reached; a short read always lowers `limit`, so the
      // loop still finishes.
      limit = from + got;
      continue;
    }
    if (const void* lf = memrchr(probe, '\n', want))
      return from + (static_cast<const char*>(lf) - probe) + 1;
    limit = from;
  }
  return 0;
}

std::vector<LogChunk> cut_log_chunks(int fd, int64_t start, int64_t size, int count) {
  std::vector<LogChunk> chunks;
  std::vector<char> probe(kProbeBytes);
  int64_t last = after_last_line_feed(fd, size, probe.data(), probe.size());
  // Also catches the -1 of a failed read and the 0 of a text without line feeds.
  if (last <= start) return chunks;
  int64_t first = start;
  for (int i = 1; i <= count && start < last; ++i) {
    int64_t end = last;
    if (i < count) {
      // With 1000 bytes from offset 0 and four chunks, the searches begin at 250, 500 and 750; the
      // final chunk runs to `last` and takes the division's remainder.
      int64_t nominal = first + (last - first) / count * i;
      // A long line can carry a chunk past the next nominal cut: if the first ends at 600, the
      // search for the second begins there, not at 500.
      if (nominal < start) nominal = start;
      end = after_next_line_feed(fd, nominal, last, probe.data());
      if (end < 0) return {};
    }
    if (end <= start) continue;
    LogChunk chunk;
    chunk.start = start;
    chunk.end = end;
    chunks.push_back(chunk);
    start = end;
  }
  return chunks;
}

// The counting at vector speed: false when the chunk's lines are not all
// usual ones (or a read failed), which only its pieces can count.
static bool count_usual_lines(int fd, LogChunk& chunk, char* block, size_t block_size) {
  TextCounts counts;
  for (int64_t at = chunk.start; at < chunk.end;) {
    size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block_size),
                                                        chunk.end - at));
    long got = read_file_at(fd, block, want, at);
    if (got <= 0) return false;
    count_text(counts, block, static_cast<size_t>(got), static_cast<int64_t>(kLogPieceLength));
    if (counts.unusual != UnusualText::none) {
      chunk.by_pieces = counts.unusual;
      return false;
    }
    at += got;
  }
  // Text after the final line feed would be a piece the fast count has not completed.
  if (counts.since_line_feed != 0) return false;  // not cut at a line feed
  chunk.counted.bytes_read = counted_characters(counts);
  // Keeps only the pieces since the latest progress line; whole cycles of kProgressEvery + 1 drop
  // out.
  chunk.counted.lines = static_cast<int16_t>(counted_pieces(counts) % (kProgressEvery + 1));
  return true;
}

void count_chunk(int fd, LogChunk& chunk, char* block, size_t block_size) {
  if (count_usual_lines(fd, chunk, block, block_size)) return;
  TextReader reader;
  text_reader_start_range(reader, fd, block, block_size, kLogPieceLength, chunk.start, chunk.end);
  LogProgress counted;
  for_each_piece(reader, counted, [](const TextPiece&, bool) {});
  chunk.counted = counted;
  chunk.read_failed = reader.read_failed;
  chunk.ctrl_z = reader.ctrl_z;
  // Text after a Ctrl-Z does not count, so the chunk shrinks to where the reader stopped.
  if (reader.ctrl_z) chunk.end = text_reader_position(reader);
}
