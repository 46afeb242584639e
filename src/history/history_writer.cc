#include "history/history_writer.h"

#include "base/shown_text.h"
#include "history/history_block.h"
#include "history/history_positions.h"
#include "log/log_resume.h"
#include "platform/content_hash.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/replacement_file.h"

void read_history_positions(RunState& run) {
  int fd = open_for_reading(run.settings.history_out);
  if (fd < 0) return;
  HistoryFileSeen& seen = run.history_seen;
  bool ordinary = false;
  if (open_file_id(fd, seen.id, ordinary) && ordinary) {
    HistoryScan scan;
    scan_history(fd, 0, scan);
    run.earlier_positions = std::move(scan.positions);
    seen.read = true;
    seen.end = scan.incomplete_start >= 0 ? scan.incomplete_start : scan.end;
  }
  close_file(fd);
}

// Whether a position another run appended covers bytes this run counted.
static bool counted_by_another_run(RunState& run, const std::vector<LogPosition>& newer) {
  if (newer.empty()) return false;
  for (const LogFileRead& read : run.logs_read) {
    if (read.path.empty() || read.counted_to <= read.counted_from) continue;
    if (log_counted_elsewhere(run.console, read.path, read.copy_fd, read.compressed,
                              read.counted_from, newer))
      return true;
  }
  return false;
}

// Under the lock: cuts off an incomplete last block and looks at what other
// runs appended since the positions were read. False when this run's block
// must not be written.
static bool check_appended_file(RunState& run, int fd, const std::string& lower) {
  FileId id;
  bool ordinary = false;
  if (!open_file_id(fd, id, ordinary) || !ordinary) return true;
  const HistoryFileSeen& seen = run.history_seen;
  long long size = open_file_size(fd);
  // Blocks before the end seen earlier are what the positions came from;
  // a file replaced or cut meanwhile is looked at whole.
  int64_t from = seen.read && seen.id == id && size >= seen.end ? seen.end : 0;
  HistoryScan scan;
  scan_history(fd, from, scan);
  if (scan.incomplete_start >= 0) {
    console_print(run.console, "removing incomplete history block of %s from %s\n",
                  shown_text(scan.incomplete_date).c_str(), lower.c_str());
    truncate_open_file(fd, scan.incomplete_start);
  }
  if (counted_by_another_run(run, scan.positions)) {
    console_print(run.console, "history file %s was appended by another run, block not written\n",
                  lower.c_str());
    return false;
  }
  return true;
}

void build_history_blocks(RunState& run) {
  PendingBlocks& pending = run.pending_blocks;
  pending.text = build_history_block(run.stats, run.started, run.positions);
  pending.hash = text_hash(pending.text);
  pending.place = console_place(run.console);
  pending.built = true;
}

bool commit_history(RunState& run, int64_t& offset) {
  const std::string& name = run.settings.history_out;
  std::string lower = ascii_lower(name);
  console_release_to(run.console, run.pending_blocks.place);
  int fd = open_for_locked_append(name);
  if (fd < 0) {
    console_print(run.console, "Can't open history file (%s) for write\n", lower.c_str());
    run.history_write_failed = true;
    return false;
  }
  if (!check_appended_file(run, fd, lower)) {
    run.history_write_failed = true;
    close_file(fd);
    return false;
  }
  console_info(run.console, "writing to history file (%s)\n", lower.c_str());
  // One write of the whole block: a reader or a crash never meets half of it.
  const std::string& block = run.pending_blocks.text;
  long long size_before = open_file_size(fd);
  offset = size_before;
  bool ok = true;
  if (!write_all(fd, block) || !sync_file(fd)) {
    console_print(run.console, "Can't write history file (%s)\n", lower.c_str());
    run.history_write_failed = true;
    ok = false;
    // A full disk takes part of a block: cut it off again, or the next run
    // that appends this run's logs anew would count them twice. The lock is
    // still held, so no other block can stand behind it.
    if (size_before >= 0) truncate_open_file(fd, size_before);
  } else if (size_before == 0) {
    sync_folder_of(name);  // a history file this run created
  }
  close_file(fd);
  return ok;
}

bool history_holds_blocks(int fd, int64_t from, int64_t length, uint64_t hash) {
  long long size = open_file_size(fd);
  if (size < 0 || length <= 0) return false;
  if (from > size) from = 0;
  HistoryScan scan;
  scan_history(fd, from, scan);
  std::string bytes;
  for (int64_t start : scan.block_starts) {
    if (start + length > size) break;
    bytes.resize(static_cast<size_t>(length));
    if (read_file_at(fd, bytes.data(), bytes.size(), start) != static_cast<long>(length)) continue;
    if (text_hash(bytes) == hash) return true;
  }
  return false;
}

void append_history(RunState& run) {
  build_history_blocks(run);
  int64_t offset = 0;
  commit_history(run, offset);
}
