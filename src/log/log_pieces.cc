/*
 * Feeds a log's pieces to the line interpreter one by one, redrawing a progress line on the way.
 */
#include "log/log_pieces.h"

#include "platform/byte_source.h"

void show_progress(Console& console, int64_t position, int64_t size) {
  if (size < 0) {
    // The closing \r lets the next progress line overwrite this one.
    console_info(console, "  %lld bytes            \r", static_cast<long long>(position));
  } else if (position > 0 && size > 0) {
    // The later cast to int drops the fraction: 999 of 1000 bytes shows 99%.
    float percent =
        static_cast<float>(static_cast<double>(position) / static_cast<double>(size) * 100.0);
    console_info(console, "  %lld bytes (%d%%)            \r", static_cast<long long>(position),
                 static_cast<int>(percent));
  }
}

void show_progress_in_order(Console& console, const LogProgress& progress,
                            const ByteSource* compressed) {
  // The size is that of the stored file, so compressed data needs compressed bytes for a true
  // percentage.
  show_progress(console, compressed ? compressed->consumed : progress.bytes_read, progress.size);
}

void interpret_pieces(StatsStore& store, Console& console, LogFileState& state,
                      LogProgress& progress, TextReader& reader, const ByteSource* compressed) {
  for_each_piece(reader, progress, [&](const TextPiece& piece, bool due) {
    if (due) show_progress_in_order(console, progress, compressed);
    interpret_log_line(store, console, state, piece.text);
  });
}
