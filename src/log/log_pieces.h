// The loop over the pieces of a log: pieces from a text reader, the
// progress line after every 351st, each piece handed to the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/console.h"
#include "log/log_line.h"
#include "platform/text_reader.h"
#include "stats/stats_store.h"

struct ByteSource;

constexpr size_t kLogPieceLength = 2046;

// Where the reading of one file stands for its progress lines.
struct LogProgress {
  int64_t size = 0;        // of the file as the directory search gave it; -1 when unknown
  int64_t bytes_read = 0;  // counted characters of the pieces so far
  int16_t lines = 0;       // pieces since the last progress line
};

// Pieces between two progress lines, less one.
constexpr int16_t kProgressEvery = 350;

// Counts one piece; true when a progress line falls due at it (shown before
// the piece is interpreted).
inline bool count_piece(LogProgress& progress, size_t counted) {
  progress.bytes_read += static_cast<int64_t>(counted);
  if (++progress.lines > kProgressEvery) {
    progress.lines = 0;
    return true;
  }
  return false;
}

// The progress before the piece of `counted` characters that count_piece
// just counted into `after`, `due` being what it returned.
inline LogProgress progress_before(LogProgress after, size_t counted, bool due) {
  after.bytes_read -= static_cast<int64_t>(counted);
  after.lines = due ? kProgressEvery : static_cast<int16_t>(after.lines - 1);
  return after;
}

// The progress after a stretch of pieces, from `at`, when counting them
// from a fresh LogProgress gave `stretch`.
inline LogProgress progress_after(LogProgress at, const LogProgress& stretch) {
  at.bytes_read += stretch.bytes_read;
  at.lines = static_cast<int16_t>((at.lines + stretch.lines) % (kProgressEvery + 1));
  return at;
}

// The progress line at `position` bytes of a file of `size` (-1: unknown).
void show_progress(Console& console, int64_t position, int64_t size);
// The progress line due at a piece of a file read in order: at the bytes
// read, or for `compressed` data at the compressed bytes taken.
void show_progress_in_order(Console& console, const LogProgress& progress,
                            const ByteSource* compressed);

// The one loop over the pieces of a file or of a range of it, for every
// reader of a log: each piece the reader gives is counted into `progress`,
// then handed to `take(piece, due)`, `due` telling whether a progress line
// falls due at it.
template <typename Take>
inline void for_each_piece(TextReader& reader, LogProgress& progress, Take&& take) {
  TextPiece piece;
  while (text_reader_next(reader, piece)) take(piece, count_piece(progress, piece.counted));
}

// Every piece the reader gives, counted and interpreted in order. The
// progress lines of `compressed` data show the compressed bytes taken.
void interpret_pieces(StatsStore& store, Console& console, LogFileState& state,
                      LogProgress& progress, TextReader& reader,
                      const ByteSource* compressed = nullptr);
