#include "history/history_writer.h"

#include <algorithm>

#include "base/shown_text.h"
#include "history/history_block.h"
#include "history/history_positions.h"
#include "log/log_resume.h"
#include "platform/content_hash.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/replacement_file.h"

EarlierPositions read_history_positions(const std::string& path) {
  EarlierPositions earlier;
  int fd = open_for_reading(path);
  if (fd < 0) return earlier;
  HistoryFileSeen& seen = earlier.seen;
  bool ordinary = false;
  if (open_file_id(fd, seen.id, ordinary) && ordinary) {
    HistoryScan scan;
    scan_history(fd, 0, scan);
    earlier.positions = std::move(scan.positions);
    seen.read = true;
    seen.end = scan.incomplete_start >= 0 ? scan.incomplete_start : scan.end;
  }
  close_file(fd);
  return earlier;
}

// Whether a position another run appended covers bytes this run counted.
static bool counted_by_another_run(Console& console, std::span<const LogFileRead> logs,
                                   const std::vector<LogPosition>& newer) {
  if (newer.empty()) return false;
  for (const LogFileRead& read : logs) {
    if (read.path.empty() || read.counted_to <= read.counted_from) continue;
    if (log_counted_elsewhere(console, read.path, read.copy_fd, read.compressed,
                              read.counted_from, newer))
      return true;
  }
  return false;
}

// Under the lock: cuts off an incomplete last block and looks at what other
// runs appended since the positions were read. False when this run's block
// must not be written.
static bool check_appended_file(Console& console, int fd, const std::string& lower,
                                const HistoryFileSeen& seen, std::span<const LogFileRead> logs) {
  FileId id;
  bool ordinary = false;
  if (!open_file_id(fd, id, ordinary) || !ordinary) return true;
  long long size = open_file_size(fd);
  // Blocks before the end seen earlier are what the positions came from;
  // a file replaced or cut meanwhile is looked at whole.
  int64_t from = seen.read && seen.id == id && size >= seen.end ? seen.end : 0;
  HistoryScan scan;
  scan_history(fd, from, scan);
  if (scan.incomplete_start >= 0) {
    console_print(console, "removing incomplete history block of %s from %s\n",
                  shown_text(scan.incomplete_date).c_str(), lower.c_str());
    truncate_open_file(fd, scan.incomplete_start);
  }
  if (counted_by_another_run(console, logs, scan.positions)) {
    console_print(console, "history file %s was appended by another run, block not written\n",
                  lower.c_str());
    return false;
  }
  return true;
}

PendingBlocks build_history_blocks(Console& console, DayBlocks&& blocks, const std::tm& started,
                                   std::span<const LogPosition> positions) {
  PendingBlocks pending;
  pending.blocks = std::move(blocks);
  pending.blocks.console = &console;
  std::string records;
  uint64_t count = put_position_records(records, positions, pending.blocks.with_hours);
  add_to_last_block(pending.blocks, records, count);
  pending.date = history_date(started);
  ContentHash hash;
  content_hash_reset(hash);
  bool whole = for_each_appended_piece(pending, [&](std::string_view piece) {
    content_hash_update(hash, piece.data(), piece.size());
    pending.length += static_cast<int64_t>(piece.size());
    return true;
  });
  // The run's own file: a read that fails can have no other cause than a
  // failing device, which no output of this night could then trust.
  if (!whole) fatal(console, "cannot read the history blocks back from %s\n",
                    pending.blocks.folder.c_str());
  pending.hash = content_hash_value(hash);
  pending.place = console_place(console);
  pending.built = true;
  return pending;
}

bool for_each_appended_piece(const PendingBlocks& pending,
                             const std::function<bool(std::string_view)>& take) {
  const DayBlocks& blocks = pending.blocks;
  size_t places = blocks.blocks.size();
  std::string text;
  for (size_t i = 0; i < places; ++i) {
    text.clear();
    put_block_header(text, pending.date, blocks.blocks[i].records, i + 1, places);
    if (!take(text)) return false;
    if (!read_block_records(blocks, i, text) || !take(text)) return false;
  }
  return true;
}

HistoryCommit commit_history(Console& console, const std::string& path,
                             const PendingBlocks& blocks, const HistoryFileSeen& seen,
                             std::span<const LogFileRead> logs) {
  HistoryCommit commit;
  std::string lower = ascii_lower(path);
  console_release_to(console, blocks.place);
  int fd = open_for_locked_append(path);
  if (fd < 0) {
    console_print(console, "Can't open history file (%s) for write\n", lower.c_str());
    return commit;
  }
  if (!check_appended_file(console, fd, lower, seen, logs)) {
    close_file(fd);
    return commit;
  }
  console_info(console, "writing to history file (%s)\n", lower.c_str());
  // The blocks in as few writes as a megabyte each allows: a reader or a
  // crash that meets part of them tells it by the blocks' record counts and
  // places.
  long long size_before = open_file_size(fd);
  commit.offset = size_before;
  constexpr size_t kWriteBytes = 1 << 20;
  std::string out;
  auto flush = [&] {
    bool written = write_all(fd, out);
    out.clear();
    return written;
  };
  bool written = for_each_appended_piece(blocks, [&](std::string_view piece) {
    out.append(piece);
    return out.size() < kWriteBytes || flush();
  });
  if (!written || !flush() || !sync_file(fd)) {
    console_print(console, "Can't write history file (%s)\n", lower.c_str());
    // A full disk takes part of a block: cut it off again, or the next run
    // that appends this run's logs anew would count them twice. The lock is
    // still held, so no other block can stand behind it.
    if (size_before >= 0) truncate_open_file(fd, size_before);
  } else {
    commit.written = true;
    if (size_before == 0) sync_folder_of(path);  // a history file this run created
  }
  close_file(fd);
  return commit;
}

bool history_holds_blocks(int fd, int64_t from, int64_t length, uint64_t hash) {
  long long size = open_file_size(fd);
  if (size < 0 || length <= 0) return false;
  if (from > size) from = 0;
  HistoryScan scan;
  scan_history(fd, from, scan);
  constexpr int64_t kReadBytes = 1 << 20;
  std::string bytes(static_cast<size_t>(std::min(length, kReadBytes)), '\0');
  for (int64_t start : scan.block_starts) {
    if (start + length > size) break;
    ContentHash held;
    content_hash_reset(held);
    int64_t done = 0;
    while (done < length) {
      size_t want = static_cast<size_t>(std::min(length - done, kReadBytes));
      long got = read_file_at(fd, bytes.data(), want, start + done);
      if (got <= 0) break;
      content_hash_update(held, bytes.data(), static_cast<size_t>(got));
      done += got;
    }
    if (done == length && content_hash_value(held) == hash) return true;
  }
  return false;
}
