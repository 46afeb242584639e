#include "log/log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "log/complete_lines.h"
#include "log/log_files.h"
#include "log/log_line.h"
#include "log/log_period.h"
#include "log/log_pieces.h"
#include "log/log_resume.h"
#include "log/parallel_counts.h"
#include "log/parallel_log.h"
#include "log/unparsed_lines.h"
#include "platform/byte_source.h"
#include "platform/clock.h"
#include "platform/content_hash.h"
#include "stats/tables.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/processors.h"
#include "platform/text_reader.h"
#include "platform/unnamed_file.h"
#include "platform/whole_file.h"

constexpr size_t kLogBlockSize = 256 * 1024;

// The name a log from standard input goes by on the console.
constexpr const char* kStandardInputName = "(standard input)";

// Threads when --threads is not given: every processor, up to this many.
constexpr int kMostDefaultThreads = 16;

// The reading of the logs: what it takes, what it gives, and what lasts
// across the end of a file: where the reading stands against the period,
// and the day and node a resumed log left.
struct LogStage {
  Console& console;
  StatsStore& stats;
  const LogStageInput& input;
  LogsRead& read;
  LogPeriodFilter period_filter;
  ResumedCurrent resumed;
};

static ParallelLogSettings parallel_settings(const LogStage& stage) {
  ParallelLogSettings parallel;
  parallel.threads = stage.input.settings.threads > 0
                         ? stage.input.settings.threads
                         : std::min(online_processors(), kMostDefaultThreads);
  parallel.least_chunk = stage.input.settings.chunk_size;
  if (stage.input.period.active) parallel.period = &stage.input.period;
  return parallel;
}

static LogFileState file_state(LogStage& stage) {
  LogFileState state;
  state.resumed = stage.resumed;
  if (stage.input.period.active) {
    stage.period_filter.days = &stage.input.period;
    state.period = &stage.period_filter;
  }
  return state;
}

// Whether a log read through `source` may be parsed on several threads;
// when it may not, `counts` is told why.
static bool may_read_in_parallel(const ByteSource& source, int64_t size, bool list_unparsed,
                                 ParallelCounts& counts) {
  if (source.gzip) {
    count_one_thread(counts, OneThreadWhy::compressed);
  } else if (size < 0) {
    count_one_thread(counts, OneThreadWhy::no_size);
  } else if (list_unparsed) {
    count_one_thread(counts, OneThreadWhy::unparsed);
  } else {
    return true;
  }
  return false;
}

// Reads one log through `source`, from `start` bytes on (an earlier run
// counted those): `bytes_read` begins there, so shares stay of the whole
// file. `size` is the size of what fd holds, -1 when it is not known
// (standard input): the progress lines then show no share. For compressed
// data, progress and share are of the compressed bytes. A plain file large
// enough is parsed on several threads; `hash`, when set, is fed every byte
// counted. A plain source's bound (ByteSource::remaining) ends the reading
// on every path alike. Returns the bytes taken from the source, or -1 when
// that is not known.
static int64_t read_log_source(LogStage& stage, ByteSource& source, LogFileState& state,
                               const std::string& shown, int64_t size, int64_t start,
                               ContentHash* hash, char* block, size_t block_size,
                               ParallelCounts& counts) {
  Console& console = stage.console;
  LogProgress progress;
  progress.size = size;
  progress.bytes_read = start;
  bool read_failed = false;
  int64_t taken = -1;
  // Listing the lines not understood numbers them in order: line by line.
  bool list_unparsed = !stage.read.unparsed.path.empty();
  int64_t end = source.remaining >= 0 ? start + source.remaining : -1;
  bool parallel = may_read_in_parallel(source, size, list_unparsed, counts) &&
                  read_log_in_parallel(console, stage.stats, parallel_settings(stage), source.fd,
                                       start, end, hash, block, block_size, state, progress,
                                       read_failed, taken, counts);
  if (!parallel) {
    TextReader reader;
    text_reader_start(reader, source, block, block_size, kLogPieceLength);
    reader.hash = hash;
    const ByteSource* compressed = source.gzip ? &source : nullptr;
    if (!list_unparsed) {
      interpret_pieces(stage.stats, console, state, progress, reader, compressed);
    } else {
      long long line_number = stage.read.unparsed.first_line;
      for_each_piece(reader, progress, [&](const TextPiece& piece, bool due) {
        if (due) show_progress_in_order(console, progress, compressed);
        if (!interpret_log_line(stage.stats, console, state, piece.text))
          unparsed_line(stage.read.unparsed, shown, line_number, piece.text);
        if (piece.line_end) ++line_number;
      });
    }
    read_failed = reader.read_failed;
    taken = reader.taken;
  }
  source.failed = source.failed || read_failed;
  if (read_failed)
    console_print(console, "log file %s could not be read to its end\n", shown.c_str());
  return taken;
}

// The line feeds in the first `bytes` bytes of a log's text, so that the
// lines read after a part an earlier run counted keep their numbers. A
// plain log is read by position through `fd`; compressed text is read
// anew from the start of the file at `path`.
static long long line_ends_before(int fd, std::string_view path, bool compressed, int64_t bytes,
                                  char* block, size_t block_size) {
  long long lines = 0;
  ByteSource source;
  int own = -1;
  if (compressed) {
    own = open_for_reading(path);
    if (own < 0 || !byte_source_open(source, own, true)) bytes = 0;
  }
  for (int64_t at = 0; at < bytes;) {
    size_t want = static_cast<size_t>(std::min<int64_t>(bytes - at, static_cast<int64_t>(block_size)));
    long got = compressed ? byte_source_read(source, block, want) : read_file_at(fd, block, want, at);
    if (got <= 0) break;
    lines += std::count(block, block + got, '\n');
    at += got;
  }
  close_file(own);
  return lines;
}

static void left_for_next_run(Console& console, int64_t bytes) {
  console_info(console, "  %lld bytes after the last line end left for the next run\n",
               static_cast<long long>(bytes));
}

// Reads the log open on `fd`, whose record `read` names it (its path, its
// size as found, whether it is compressed): from where an earlier run
// stopped counting it, when one did, to its end, or to `end` when that is
// not -1 (complete_lines.h). `shown` names it on the console and in its
// position. The record goes to LogsRead::logs.
static void read_open_log(LogStage& stage, int fd, LogFileRead read, const std::string& shown,
                          int64_t end, char* block, size_t block_size, ParallelCounts& counts) {
  Console& console = stage.console;
  int64_t size = read.size;
  FileStamp opened = open_file_stamp(fd);
  ByteSource source;
  if (!byte_source_open(source, fd, read.compressed)) fatal(console, "out of memory\n");
  LogFileState state = file_state(stage);
  // Positions are kept only in the history a run appends to.
  bool positioned = stage.input.settings.write_history != 0;
  ContentHash hash;
  content_hash_reset(hash);
  int earlier = -1;
  if (positioned && !stage.input.earlier.empty())
    earlier = skip_counted_prefix(console, shown, stage.input.earlier, source, read.compressed,
                                  size, block, block_size, hash);
  if (earlier >= 0) {
    const LogPosition& position = stage.input.earlier[static_cast<size_t>(earlier)];
    read.counted_from = position.counted;
    console_info(console, "  %lld bytes counted by an earlier run, skipped\n",
                 static_cast<long long>(position.counted));
    if (position.counted == size || (end >= 0 && position.counted >= end)) {
      // Counted to its end: nothing more is read, and its position stays.
      LogPosition again = position;
      again.name = shown;
      stage.read.positions.push_back(std::move(again));
      read.counted_to = position.counted;
      read.read_to_end = true;
      read.left_in_line = end >= 0 ? std::max<int64_t>(0, opened.size - position.counted) : 0;
      if (read.left_in_line > 0) left_for_next_run(console, read.left_in_line);
      read.size_when_read = open_file_size(fd);
      stage.read.logs.push_back(std::move(read));
      return;
    }
    restore_line_context(console, state, position);
    // The hour of the run it stopped in, when the position kept it.
    stage.stats.hours.hour = position.hour;
  }
  stage.read.unparsed.first_line = 1;
  if (!stage.read.unparsed.path.empty() && read.counted_from > 0)
    stage.read.unparsed.first_line +=
        line_ends_before(fd, read.path, read.compressed, read.counted_from, block, block_size);
  if (end >= 0) source.remaining = end - read.counted_from;
  int64_t taken = read_log_source(stage, source, state, shown, size, read.counted_from,
                                  positioned ? &hash : nullptr, block, block_size, counts);
  read.counted_to = read.counted_from + (taken >= 0 ? taken : 0);
  read.read_failed = source.failed;
  read.read_to_end = !source.failed;
  // A text that ended before the end set (a Ctrl-Z) leaves nothing to come.
  if (end >= 0 && !source.failed && read.counted_to == end && opened.size > end) {
    read.left_in_line = opened.size - end;
    left_for_next_run(console, read.left_in_line);
  }
  read.period_left_out = state.period_left_out;
  read.size_when_read = open_file_size(fd);
  stage.resumed = state.resumed;
  // A log the period read only in part gets no position: no later run may
  // take the lines it left out as counted.
  if (positioned && read.counted_to > 0 && !state.period_left_out)
    stage.read.positions.push_back(position_after_reading(stage.stats, state, shown, read.counted_to,
                                                   content_hash_value(hash)));
  stage.read.logs.push_back(std::move(read));
}

static void read_one_log(LogStage& stage, std::string_view path, int64_t size, char* block,
                         size_t block_size, ParallelCounts& counts) {
  Console& console = stage.console;
  int fd = open_for_reading(path);
  std::string lower = ascii_lower(path);
  if (fd < 0) fatal(console, "cannot open log file (%s) for input\n", lower.c_str());
  console_info(console, "\rreading log file %s (%lld bytes)\n", lower.c_str(),
               static_cast<long long>(size));
  LogFileRead read;
  read.path = std::string(path);
  read.size = size;
  FileStamp opened = open_file_stamp(fd);
  read.modified_ns = opened.modified_ns;
  read.compressed = is_compressed_log(path);
  // Where a log the processor may still be writing is counted to.
  int64_t end = -1;
  if (stage.input.settings.write_history && !read.compressed)
    end = complete_lines_end(fd, opened, stage.input.started, block, block_size);
  read_open_log(stage, fd, std::move(read), lower, end, block, block_size, counts);
  close_file(fd);
}

void read_log_file(Console& console, StatsStore& stats, const LogStageInput& input,
                   LogsRead& read, std::string_view path, int64_t size, char* block,
                   size_t block_size) {
  LogStage stage{console, stats, input, read, LogPeriodFilter{}, ResumedCurrent{}};
  read_one_log(stage, path, size, block, block_size, read.counts);
}

// A log from standard input, which is never deleted. With -l it is copied
// into an unnamed file first and read as a file, so that its position
// tells a later run the same text again; it is whole once its writer is
// done, so no line of it waits for a next run.
static int copy_of_standard_input(Console& console, char* block, size_t block_size,
                                  CopyOutcome& copy) {
  std::string folder = temporary_folder();
  int fd = open_unnamed_file(folder);
  if (fd >= 0) copy = copy_into(0, fd, block, block_size);
  int error = fd < 0 ? errno : copy.error;
  if (fd < 0 || copy.write_failed || !seek_file(fd, 0))
    fatal(console, "cannot copy standard input into %s: %s\n", folder.c_str(),
          std::strerror(error != 0 ? error : errno));
  return fd;
}

static void read_standard_input(LogStage& stage, char* block, size_t block_size,
                                ParallelCounts& counts) {
  Console& console = stage.console;
  console_info(console, "\rreading log file %s\n", kStandardInputName);
  if (stage.input.settings.write_history) {
    CopyOutcome copy;
    int fd = stage.input.standard_input_copy >= 0
                 ? stage.input.standard_input_copy
                 : copy_of_standard_input(console, block, block_size, copy);
    if (stage.input.standard_input_copy >= 0) {
      if (!seek_file(fd, 0)) fatal(console, "cannot read standard input again\n");
      copy.bytes = open_file_size(fd);
    }
    LogFileRead read;
    read.path = kStandardInputName;
    read.size = copy.bytes;
    read.copy_fd = fd;  // open for the run: the overlap check reads it again
    read_open_log(stage, fd, std::move(read), kStandardInputName, -1, block, block_size, counts);
    if (copy.read_failed) {
      stage.read.logs.back().read_failed = true;
      console_print(console, "log file %s could not be read to its end\n", kStandardInputName);
    }
    return;
  }
  // Read as it comes, unless it is kept for a later reading (which then
  // reads the copy the same way).
  int fd = 0;
  CopyOutcome copy;
  if (stage.input.standard_input_copy >= 0) {
    fd = stage.input.standard_input_copy;
    if (!seek_file(fd, 0)) fatal(console, "cannot read standard input again\n");
  } else if (stage.input.keep_standard_input) {
    fd = copy_of_standard_input(console, block, block_size, copy);
  }
  ByteSource source;
  byte_source_plain(source, fd);
  LogFileState state = file_state(stage);
  stage.read.unparsed.first_line = 1;
  read_log_source(stage, source, state, kStandardInputName, -1, 0, nullptr, block, block_size,
                  counts);
  stage.resumed = state.resumed;
  LogFileRead read;
  read.path = kStandardInputName;
  read.read_failed = source.failed || copy.read_failed;
  read.period_left_out = state.period_left_out;
  if (fd != 0) read.copy_fd = fd;
  if (copy.read_failed)
    console_print(console, "log file %s could not be read to its end\n", kStandardInputName);
  stage.read.logs.push_back(std::move(read));
}

static void read_log_files(LogStage& stage, const std::vector<LogFile>& files,
                           ParallelCounts& counts) {
  const RunSettings& settings = stage.input.settings;
  if (!settings.unparsed_file.empty())
    unparsed_lines_open(stage.read.unparsed, stage.console, settings.unparsed_file);
  std::unique_ptr<char[]> block(new char[kLogBlockSize]);
  double start = monotonic_seconds();
  for (const LogFile& file : files) {
    if (file.standard_input)
      read_standard_input(stage, block.get(), kLogBlockSize, counts);
    else
      read_one_log(stage, file.path, file.size, block.get(), kLogBlockSize, counts);
  }
  double elapsed = monotonic_seconds() - start;
  if (settings.debug_level != 0)
    console_info(stage.console, "\rLog read time: %5.1f            \n", elapsed);
  if (!stage.read.unparsed.path.empty()) unparsed_lines_close(stage.read.unparsed, stage.console);
}

// How the logs were read, for a test (HACKING.md); never on the console,
// unless the file cannot be written.
static void write_parallel_counts(Console& console, const std::string& path,
                                  const ParallelCounts& counts) {
  std::string error;
  if (!replace_file_whole(path, parallel_counts_text(counts), error))
    console_print(console, "cannot write %s: %s\n", path.c_str(), error.c_str());
}

LogsRead read_logs(Console& console, StatsStore& stats, const LogStageInput& input) {
  LogsRead read;
  const RunSettings& settings = input.settings;
  std::vector<std::string> unmatched;
  std::vector<LogFile> files = find_log_files(settings, &unmatched);
  // Logs the finishing of a killed run's night deleted were counted by it.
  if (!unmatched.empty() && !settings.read_history && !input.logs_deleted_by_journal)
    fatal(console, "cannot locate log filename matching (%s)\n",
          ascii_lower(unmatched.front()).c_str());
  LogStage stage{console, stats, input, read, LogPeriodFilter{}, ResumedCurrent{}};
  if (!files.empty()) read_log_files(stage, files, read.counts);
  if (!settings.parallel_counts_file.empty())
    write_parallel_counts(console, settings.parallel_counts_file, read.counts);
  return read;
}
