#include "log/log_resume.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "log/counted_prefix.h"
#include "platform/files.h"
#include "stats/tables.h"

// Puts a source back at the start of its file.
static void rewind_source(Console& console, const std::string& shown, ByteSource& source,
                          bool compressed) {
  int fd = source.fd;
  if (!seek_file(fd, 0)) fatal(console, "cannot open log file (%s) for input\n", shown.c_str());
  if (!byte_source_open(source, fd, compressed)) fatal(console, "out of memory\n");
}

// Feeds the scan the source's bytes until it has its answer or the text ends.
static void feed_scan(CountedPrefixScan& scan, ByteSource& source, char* block,
                      size_t block_size) {
  while (counted_prefix_wanted(scan) > 0) {
    long got = byte_source_read(source, block, block_size);
    if (got <= 0) break;
    counted_prefix_feed(scan, block, static_cast<size_t>(got));
  }
}

int skip_counted_prefix(Console& console, const std::string& shown,
                        std::span<const LogPosition> earlier,
                        ByteSource& source, bool compressed, int64_t size, char* block,
                        size_t block_size, ContentHash& hash) {
  content_hash_reset(hash);
  CountedPrefixScan scan;
  // The size of a compressed log says nothing of its text's.
  counted_prefix_start(scan, earlier, compressed ? -1 : size);
  if (counted_prefix_wanted(scan) == 0) return -1;
  feed_scan(scan, source, block, block_size);
  int best = scan.best;
  rewind_source(console, shown, source, compressed);
  if (best < 0) return -1;
  int64_t skip = earlier[static_cast<size_t>(best)].counted;
  if (!compressed) {
    if (!seek_file(source.fd, skip))
      fatal(console, "cannot open log file (%s) for input\n", shown.c_str());
  } else {
    // Decompressed text has no positions to seek to: read past the counted part.
    while (skip > 0) {
      long got = byte_source_read(source, block,
                                  static_cast<size_t>(std::min<int64_t>(skip, static_cast<int64_t>(block_size))));
      if (got <= 0) break;
      skip -= got;
    }
  }
  content_hash_copy(hash, scan.best_hash);
  return best;
}

void restore_line_context(Console& console, LogFileState& state, const LogPosition& position) {
  state.context = position.context;
  bool inside = true;
  if (!position.day_key.empty()) {
    // The day counts as it would after its run begin line, period and all.
    std::string rest = " " + position.day_key;
    inside = !state.period ||
             log_line_in_period(*state.period, console, 'B', rest.data(), rest.data() + rest.size());
  }
  // A day outside the period counts nothing up to the next run line, so its
  // node would count nothing either.
  if (inside) resume_day_and_node(state, position.day_key, position.node_address);
}

LogPosition position_after_reading(const StatsStore& store, const LogFileState& state,
                                   std::string name, int64_t counted, uint64_t hash) {
  LogPosition position;
  position.name = std::move(name);
  position.counted = counted;
  position.hash = hash;
  position.context = state.context;
  position.day_key = current_day_key(store, state);
  position.node_address = current_node_address(store, state);
  position.hour = store.hours.hour;
  return position;
}

bool log_counted_elsewhere(Console& console, const std::string& path, int copy_fd,
                           bool compressed, int64_t from, std::span<const LogPosition> newer) {
  std::vector<LogPosition> beyond;
  for (const LogPosition& position : newer)
    if (position.counted > from) beyond.push_back(position);
  if (beyond.empty()) return false;
  int fd = copy_fd >= 0 ? copy_fd : open_for_reading(path);
  if (fd < 0 || (copy_fd >= 0 && !seek_file(fd, 0))) return true;
  ByteSource source;
  if (!byte_source_open(source, fd, compressed)) fatal(console, "out of memory\n");
  constexpr size_t kCheckBlockSize = 64 * 1024;
  std::unique_ptr<char[]> block(new char[kCheckBlockSize]);
  CountedPrefixScan scan;
  counted_prefix_start(scan, beyond, -1);
  feed_scan(scan, source, block.get(), kCheckBlockSize);
  if (fd != copy_fd) close_file(fd);
  return scan.best >= 0;
}
