#include "log/log_reader.h"

#include "log/log_line.h"
#include "log/log_pieces.h"
#include "log/parallel_log.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/processors.h"
#include "platform/text_reader.h"

constexpr size_t kLogBlockSize = 256 * 1024;

// Threads when --threads is not given: every processor, up to this many.
constexpr int kMostDefaultThreads = 16;

static ParallelLogSettings parallel_settings(const RunSettings& settings) {
  ParallelLogSettings parallel;
  parallel.threads = settings.threads > 0 ? settings.threads
                                          : std::min(online_processors(), kMostDefaultThreads);
  parallel.least_chunk = settings.chunk_size;
  return parallel;
}

void read_log_file(RunState& run, std::string_view path, int64_t size, char* block,
                   size_t block_size) {
  Console& console = run.console;
  int fd = open_for_reading(path);
  std::string lower = ascii_lower(path);
  if (fd < 0) fatal(console, "cannot open log file (%s) for input\n", lower.c_str());
  console_print(console, "\rreading log file %s (%lld bytes)\n", lower.c_str(),
                static_cast<long long>(size));

  LogFileState state;
  LogProgress progress;
  progress.size = size;
  bool read_failed = false;
  if (!read_log_in_parallel(console, run.stats, parallel_settings(run.settings), fd, block,
                            block_size, state, progress, read_failed)) {
    TextReader reader;
    text_reader_start(reader, fd, block, block_size, kLogPieceLength);
    interpret_pieces(run.stats, console, state, progress, reader);
    read_failed = reader.read_failed;
  }
  run.logs_read.push_back(LogFileRead{std::string(path), size, open_file_size(fd), read_failed});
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
