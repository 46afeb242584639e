// The per-file loop of the log stage: pieces from a text reader, the
// progress line after every 351st, each piece handed to the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/console.h"
#include "log/log_line.h"
#include "platform/text_reader.h"
#include "stats/stats_store.h"

constexpr size_t kLogPieceLength = 2046;

// Where the reading of one file stands for its progress lines.
struct LogProgress {
  int64_t size = 0;        // of the file, as the directory search gave it
  int64_t bytes_read = 0;  // counted characters of the pieces so far
  int16_t lines = 0;       // pieces since the last progress line
};

// Pieces between two progress lines, less one.
constexpr int16_t kProgressEvery = 350;

// Counts one piece; true when its progress line is due (shown before the
// piece is interpreted).
inline bool count_piece(LogProgress& progress, size_t counted) {
  progress.bytes_read += static_cast<int64_t>(counted);
  if (++progress.lines > kProgressEvery) {
    progress.lines = 0;
    return progress.bytes_read > 0 && progress.size > 0;
  }
  return false;
}

void print_progress(Console& console, int64_t bytes_read, int64_t size);

// Every piece the reader gives, counted and interpreted in order.
void interpret_pieces(StatsStore& store, Console& console, LogFileState& state,
                      LogProgress& progress, TextReader& reader);
