#include "log/log_pieces.h"

void print_progress(Console& console, int64_t bytes_read, int64_t size) {
  float percent =
      static_cast<float>(static_cast<double>(bytes_read) / static_cast<double>(size) * 100.0);
  console_print(console, "  %lld bytes (%d%%)            \r", static_cast<long long>(bytes_read),
                static_cast<int>(percent));
}

void interpret_pieces(StatsStore& store, Console& console, LogFileState& state,
                      LogProgress& progress, TextReader& reader) {
  TextPiece piece;
  while (text_reader_next(reader, piece)) {
    if (count_piece(progress, piece.counted))
      print_progress(console, progress.bytes_read, progress.size);
    interpret_log_line(store, console, state, piece.text);
  }
}
