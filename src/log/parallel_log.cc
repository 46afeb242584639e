#include "log/parallel_log.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "log/chunk_merge.h"
#include "log/chunk_parse.h"
#include "log/log_chunks.h"
#include "platform/files.h"
#include "platform/range_hash.h"

namespace {

// Each chunk costs a merge of its tables, done in order on one thread and
// about as costly as parsing this many bytes on one thread; the number of
// chunks that costs least in all is about the square root of the file's
// size in such units. Not fewer for fewer threads: the workers take the
// chunks in turn, and a smaller chunk holds fewer days and duplicate counts.
constexpr double kMergeCostBytes = 2.0 * (1 << 20);
// And at least this many chunks a thread, so that the threads that end
// their chunks first take the last ones, instead of a last wave of chunks
// that leaves most threads idle.
constexpr int64_t kLeastChunksPerThread = 4;

// Chunks parsed but not merged yet, at most, of a run that keeps its days
// apart: its merge of a part a day is slower than the parsing, so more
// would only wait, holding their days.
constexpr int kDaysApartWindow = 4;
// And the most bytes of text such a run has a chunk take.
constexpr int64_t kDaysApartChunk = 4 << 20;

// The read block of a worker: every thread holds one, and larger ones read
// no faster from the page cache.
constexpr size_t kWorkerBlock = 64 * 1024;

// Parses chunks on worker threads in file order, holding at most as many
// chunks taken but not yet merged as there are threads: a chunk's tables
// are its largest cost in memory, so a worker that is ahead waits for the
// merge rather than start another.
class ChunkPool {
 public:
  ChunkPool(int fd, const std::vector<LogChunk>& chunks, const std::vector<LogProgress>& starts,
            int threads, size_t block_size, const DaySelection* period, bool days_apart,
            RunKeys& keys)
      : fd_(fd), chunks_(chunks), starts_(starts), block_size_(std::min(block_size, kWorkerBlock)),
        period_(period), days_apart_(days_apart), keys_(keys), results_(chunks.size()),
        done_(chunks.size(), false),
        window_(static_cast<size_t>(days_apart ? std::min(threads, kDaysApartWindow) : threads)) {
    try {
      for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    } catch (...) {
      stop();
      throw;
    }
  }
  ~ChunkPool() { stop(); }

  // The result of chunk k once it is parsed; null when its parsing ran out
  // of memory (the chunk is then read in order).
  ChunkResult* wait(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return done_[k]; });
    return results_[k].get();
  }

  void release(size_t k) {
    std::unique_ptr<ChunkResult> gone;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      gone = std::move(results_[k]);
      merged_ = k + 1;
    }
    room_.notify_all();
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_)
      if (worker.joinable()) worker.join();
    workers_.clear();
  }

 private:
  void work() {
    std::unique_ptr<char[]> block(new (std::nothrow) char[block_size_]);
    ChunkWorker worker;
    worker.keys = &keys_;
    worker.period = period_;
    worker.days_apart = days_apart_;
    worker.block = block.get();
    worker.block_size = block_size_;
    for (;;) {
      size_t k;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return stopping_ || next_ - merged_ < window_; });
        if (stopping_ || next_ >= chunks_.size()) return;
        k = next_++;
      }
      std::unique_ptr<ChunkResult> result;
      try {
        if (block) {
          result = std::make_unique<ChunkResult>();
          parse_chunk(worker, fd_, chunks_[k], starts_[k], *result);
        }
      } catch (const std::bad_alloc&) {
        result.reset();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        results_[k] = std::move(result);
        done_[k] = true;
      }
      ready_.notify_all();
    }
  }

  int fd_;
  const std::vector<LogChunk>& chunks_;
  const std::vector<LogProgress>& starts_;
  size_t block_size_;
  const DaySelection* period_;
  bool days_apart_;
  RunKeys& keys_;
  std::vector<std::unique_ptr<ChunkResult>> results_;
  std::vector<bool> done_;
  size_t window_;
  size_t next_ = 0;
  size_t merged_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::vector<std::thread> workers_;
};

// The chunks' tables were made and freed on the workers' own heaps, which
// keep the freed pages; they go back to the system now, so that what the run
// builds next (the reports, the history block) does not add to them.
void release_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The counting pass over every chunk; false when a read failed.
bool count_chunks(int fd, std::vector<LogChunk>& chunks, int threads, size_t block_size) {
  std::atomic<size_t> next{0};
  auto count = [&] {
    size_t size = std::min(block_size, kWorkerBlock);
    std::unique_ptr<char[]> block(new char[size]);
    for (size_t k; (k = next.fetch_add(1)) < chunks.size();)
      count_chunk(fd, chunks[k], block.get(), size);
  };
  std::vector<std::thread> workers;
  try {
    for (int i = 1; i < threads; ++i) workers.emplace_back(count);
  } catch (...) {
    next = chunks.size();
    for (std::thread& worker : workers) worker.join();
    throw;
  }
  count();
  for (std::thread& worker : workers) worker.join();
  for (const LogChunk& chunk : chunks)
    if (chunk.read_failed) return false;
  return true;
}

// Without the hash of what was counted the history could not tell later
// runs what this one counted, and they would count it again: the run ends
// before anything is written.
[[noreturn]] void lost_position(Console& console) {
  fatal(console, "log file could not be read again for its position\n");
}

// A fatal line met in the merge ends the run only once the workers stopped.
struct RunEnded {
  int status;
};
[[noreturn]] void end_merge(int status) { throw RunEnded{status}; }

}  // namespace

bool read_log_in_parallel(Console& console, StatsStore& store, const ParallelLogSettings& settings,
                          int fd, int64_t start, int64_t end, ContentHash* hash, char* block,
                          size_t block_size, LogFileState& state, LogProgress& progress,
                          bool& read_failed, int64_t& taken, ParallelCounts& counts) {
  int threads = settings.threads;
  // The workers read a copy of the selection taken now; the merge may
  // change the run's (the line about a key that is no date).
  std::unique_ptr<DaySelection> period;
  if (settings.period) period = std::make_unique<DaySelection>(*settings.period);
  int64_t least = settings.least_chunk > 0 ? settings.least_chunk : kDefaultLeastChunk;
  long long snapshot = open_file_size(fd);
  if (end >= 0 && snapshot > end) snapshot = end;
  int64_t length = snapshot - start;
  if (threads <= 1 || length < 2 * least) {
    count_one_thread(counts, threads <= 1 ? OneThreadWhy::asked : OneThreadWhy::small);
    return false;
  }
  // A run that keeps its days apart (for the history) merges a part per
  // day, whatever the chunks: they are small, so that what waits for the
  // merge stays a few days (a part holds about as much as the text it was
  // parsed from).
  bool days_apart = store.ledger != nullptr;
  int64_t count = std::llround(std::sqrt(static_cast<double>(length) / kMergeCostBytes));
  if (days_apart) count = std::max(count, length / kDaysApartChunk);
  count = std::max(count, kLeastChunksPerThread * threads);
  count = std::max<int64_t>(2, std::min<int64_t>(count, length / least));

  std::vector<LogChunk> chunks;
  // The chunks' bytes are hashed in order on a thread of its own while they
  // are counted and parsed; the caller's hash takes its state only if the
  // text runs to the end of the last chunk.
  std::unique_ptr<RangeHasher> hasher;
  try {
    chunks = cut_log_chunks(fd, start, snapshot,
                            static_cast<int>(std::min<int64_t>(count, 1 << 20)));
    if (chunks.size() < 2) {
      count_one_thread(counts, OneThreadWhy::not_cut);
      return false;
    }
    if (hash) hasher = std::make_unique<RangeHasher>(fd, *hash, start, chunks.back().end);
    if (!count_chunks(fd, chunks, threads, block_size)) {
      count_one_thread(counts, OneThreadWhy::counting_failed);
      return false;
    }
  } catch (const std::system_error&) {
    count_one_thread(counts, OneThreadWhy::no_threads);
    return false;
  }

  for (const LogChunk& chunk : chunks) {
    if (chunk.by_pieces == UnusualText::nul) count_by_pieces(counts, PieceCountWhy::nul);
    if (chunk.by_pieces == UnusualText::ctrl_z) count_by_pieces(counts, PieceCountWhy::ctrl_z);
  }
  // The text ends at the first Ctrl-Z.
  bool ctrl_z = false;
  for (size_t k = 0; k < chunks.size(); ++k) {
    if (chunks[k].ctrl_z) {
      chunks.resize(k + 1);
      ctrl_z = true;
      break;
    }
  }
  std::vector<LogProgress> starts(chunks.size());
  LogProgress at = progress;
  for (size_t k = 0; k < chunks.size(); ++k) {
    starts[k] = at;
    at = progress_after(at, chunks[k].counted);
  }

  // The workers number the keys they meet in the run's tables' interners.
  RunKeys keys = run_keys(store);
  MergeContext context{console, store, state, progress, fd, block, block_size};
  void (*saved_end)(int) = console.end_run;
  int ended_status = -1;
  {
    std::unique_ptr<ChunkPool> pool;
    try {
      pool = std::make_unique<ChunkPool>(fd, chunks, starts, threads, block_size, period.get(),
                                         days_apart, keys);
    } catch (const std::system_error&) {
      count_one_thread(counts, OneThreadWhy::no_threads);
      return false;
    }
    ++counts.files_parallel;
    counts.chunks += static_cast<int64_t>(chunks.size());
    console.end_run = end_merge;
    try {
      for (size_t k = 0; k < chunks.size() && !context.ended; ++k) {
        ChunkResult* result = pool->wait(k);
        if (!result) {
          count_in_order(counts, InOrderWhy::memory);
          interpret_range(context, chunks[k].start, chunks[k].end);
        } else {
          add_parallel_counts(counts, result->counts);
          for (LogSegment& segment : result->segments) {
            if (!merge_segment(context, segment)) break;
            segment = LogSegment();  // its tables are no longer needed
          }
        }
        pool->release(k);
      }
    } catch (const RunEnded& end) {
      ended_status = end.status;
    } catch (...) {
      console.end_run = saved_end;
      throw;
    }
    console.end_run = saved_end;
  }
  release_freed_memory();
  if (ended_status >= 0) {  // as a fatal line ends a run, now that no worker runs
    hasher.reset();
    if (console.end_run) console.end_run(ended_status);
    std::exit(ended_status);
  }

  // The text may have ended inside the chunks (a Ctrl-Z, a read error): the
  // hash covers what it held. A hash that could not be taken on its thread
  // is taken again here.
  int64_t text_end = context.ended ? context.text_end : chunks.back().end;
  if (hash) {
    if (hasher->to() == text_end && hasher->finish()) {
      content_hash_copy(*hash, hasher->hash());
    } else {
      hasher.reset();
      if (!hash_file_range(fd, *hash, start, text_end)) lost_position(console);
    }
  }
  // What follows the last line feed, and whatever the file grew by (up to
  // the end given).
  if (!context.ended && !ctrl_z && (end < 0 || text_end < end)) {
    context.hash = hash;
    interpret_range(context, text_end, end >= 0 ? end : INT64_MAX);
    text_end = context.text_end;
  }
  read_failed = context.read_failed;
  taken = text_end - start;
  return true;
}
