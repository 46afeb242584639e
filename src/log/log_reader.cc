#include "log/log_reader.h"

#include "log/log_line.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text_reader.h"

// Lines read from a log between two progress lines, less one: the progress
// line follows every 351st line.
constexpr int16_t kProgressEvery = 350;
constexpr size_t kLogPieceLength = 2046;
constexpr size_t kLogBlockSize = 256 * 1024;

void read_log_file(RunState& run, std::string_view path, int64_t size, char* block,
                   size_t block_size) {
  Console& console = run.console;
  int fd = open_for_reading(path);
  std::string lower = ascii_lower(path);
  if (fd < 0) fatal(console, "cannot open log file (%s) for input\n", lower.c_str());
  console_print(console, "\rreading log file %s (%lld bytes)\n", lower.c_str(),
                static_cast<long long>(size));

  int64_t bytes_read = 0;
  int16_t progress_lines = 0;
  LogFileState state;
  if (run.period.active) {
    run.log_period.days = &run.period;
    state.period = &run.log_period;
  }
  TextReader reader;
  text_reader_start(reader, fd, block, block_size, kLogPieceLength);
  TextPiece piece;
  while (text_reader_next(reader, piece)) {
    bytes_read += static_cast<int64_t>(piece.counted);
    if (++progress_lines > kProgressEvery) {
      if (bytes_read > 0 && size > 0) {
        float percent = static_cast<float>(static_cast<double>(bytes_read) /
                                           static_cast<double>(size) * 100.0);
        console_print(console, "  %lld bytes (%d%%)            \r",
                      static_cast<long long>(bytes_read), static_cast<int>(percent));
      }
      progress_lines = 0;
    }
    interpret_log_line(run.stats, console, state, piece.text);
  }
  run.logs_read.push_back(LogFileRead{std::string(path), size, open_file_size(fd),
                                      reader.read_failed, state.period_left_out});
  close_file(fd);
}

void read_logs(RunState& run) {
  const RunSettings& settings = run.settings;
  std::vector<FoundFile> found = find_files(settings.log_file);
  if (found.empty()) {
    if (settings.read_history) return;
    fatal(run.console, "cannot locate log filename matching (%s)\n",
          ascii_lower(settings.log_file).c_str());
  }
  std::string prefix = path_prefix(settings.log_file);
  std::unique_ptr<char[]> block(new char[kLogBlockSize]);
  double start = monotonic_seconds();
  for (const FoundFile& file : found)
    read_log_file(run, prefix + file.name, file.size, block.get(), kLogBlockSize);
  double elapsed = monotonic_seconds() - start;
  if (settings.debug_level != 0)
    console_print(run.console, "\rLog read time: %5.1f            \n", elapsed);
}
