#include "history/history_reader.h"

#include <memory>
#include <new>

#include "base/shown_text.h"
#include "history/history_blocks.h"
#include "history/history_period.h"
#include "history/history_record.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text_reader.h"
#include "stats/day_ledger.h"
#include "stats/tables.h"

// Characters of one line piece: longer lines arrive in pieces, each merged
// as a line of its own.
constexpr size_t kHistoryPieceLength = 8190;
constexpr size_t kHistoryBlockSize = 64 * 1024;

// The day records of a block.
static size_t day_records(const HistoryBlock& block) {
  size_t days = 0;
  for (size_t i = 0; i < block.pieces.size(); ++i) {
    std::string_view piece = history_block_piece(block, i);
    if (!piece.empty() && piece[0] == '1') ++days;
  }
  return days;
}

static void tell_incomplete(Console& console, const HistoryBlock& block,
                            const std::string& lower) {
  console_print(console, "history block of %s in %s is incomplete, ignored\n",
                shown_text(block.date).c_str(), lower.c_str());
}

// The one place where a block of a history file is taken or passed over as
// a whole; a block is merged only once it is known to be all there.
static bool block_is_merged(Console& console, DaySelection& period, const HistoryBlock& block,
                            const std::string& lower) {
  if (!history_block_complete(block)) {
    tell_incomplete(console, block, lower);
    return false;
  }
  if (period.active) {
    BlockDays days;
    for (size_t i = 0; i < block.pieces.size(); ++i) {
      std::string_view piece = history_block_piece(block, i);
      if (!piece.empty() && piece[0] == '1') note_block_day(days, period, console, piece);
    }
    return merge_block_in_period(days, period, console, block.date, lower);
  }
  return true;
}

namespace {

// A run's blocks held while it is read, up to this many bytes; a run
// larger than that is read ahead once to know whether it is all there.
constexpr size_t kHeldRunBytes = 8 << 20;

// The reading of one file, block by block. The blocks of a run of several
// count only when all of them are there, complete and in order: they are
// held until the run's last one comes.
struct FileMerge {
  FileMerge(Console& console, StatsStore& stats, DaySelection& period, const std::string& lower,
            int fd)
      : console(console), stats(stats), period(period), lower(lower), fd(fd) {}

  Console& console;
  StatsStore& stats;
  DaySelection& period;
  const std::string& lower;
  int fd;
  HistoryBlockState state;
  HistoryMerge merge;
  RunOfBlocks run;                 // the open run of several
  std::vector<HistoryBlock> held;  // its blocks so far
  size_t held_bytes = 0;
  bool streaming = false;  // the open run is known all there: its blocks count as they come
  bool dropping = false;   // it is known not to be: they are passed over
  bool told = false;       // blocks of a run not all there were told of
  std::unique_ptr<char[]> ahead;  // the read-ahead buffer, when one was needed

  // Merges a block, or passes over it (incomplete, or not in the period).
  void take(const HistoryBlock& block) {
    if (!block_is_merged(console, period, block, lower)) {
      ++merge.blocks_passed_over;
      return;
    }
    if (block.headed) ++merge.blocks_merged;
    // A block of one day joins the stretch of its day; any other (written
    // before the history kept its days apart, or without a day) is a
    // stretch of its own.
    bool whole = stats.ledger && (!block.headed || day_records(block) != 1);
    if (whole) ledger_begin_whole(stats);
    for (size_t i = 0; i < block.pieces.size(); ++i)
      merge_history_line(stats, console, state, history_block_piece(block, i));
    if (whole) ledger_end_whole(stats);
  }

  void tell_once(const HistoryBlock& block) {
    if (!told) tell_incomplete(console, block, lower);
    told = true;
  }

  // The open run is not all there: what was held of it is passed over.
  void drop_held() {
    if (!held.empty()) tell_once(held.front());
    merge.blocks_passed_over += held.size();
    held.clear();
    held_bytes = 0;
    streaming = dropping = false;
  }

  void take_held() {
    for (const HistoryBlock& block : held) take(block);
    held.clear();
    held_bytes = 0;
    told = false;
  }

  void next(HistoryBlock& block) {
    bool of_run = block.placed && block.places > 1;
    bool opens = opens_run_of_blocks(block);
    if (!follow_run_of_blocks(run, block)) {  // its run was cut before it
      drop_held();
      tell_once(block);
      ++merge.blocks_passed_over;
      return;
    }
    if (!of_run || opens) drop_held();
    if (!of_run) {
      take(block);
      if (history_block_complete(block)) told = false;
      return;
    }
    if (streaming || dropping) {
      if (streaming) take(block);
      if (dropping) ++merge.blocks_passed_over;
      if (run_of_blocks_ended(run)) streaming = dropping = false;
      return;
    }
    held_bytes += block.text.size();
    held.push_back(std::move(block));
    if (run_of_blocks_ended(run)) {
      bool all_complete = true;
      for (const HistoryBlock& b : held) all_complete = all_complete && history_block_complete(b);
      if (all_complete)
        take_held();
      else
        drop_held();
    } else if (held_bytes > kHeldRunBytes) {
      if (!ahead) ahead.reset(new char[kHistoryBlockSize]);
      bool whole = run_of_blocks_complete(fd, held.front().start, held.front().places,
                                          ahead.get(), kHistoryBlockSize, kHistoryPieceLength);
      if (whole) {
        take_held();
        streaming = true;
      } else {
        drop_held();
        dropping = true;
      }
    }
  }
};

}  // namespace

HistoryMerge read_history_file(Console& console, StatsStore& stats, DaySelection& period,
                               std::string_view path, char* buffer, size_t buffer_size) {
  std::string lower = ascii_lower(path);
  int fd = open_for_reading(path);
  if (fd < 0) {
    console_print(console, "can't open history file (%s) for read.\n", lower.c_str());
    return HistoryMerge{};
  }
  console_info(console, "collecting data from history file (%s)\n", lower.c_str());
  FileMerge file(console, stats, period, lower, fd);
  history_block_start(file.state);
  HistoryBlockReader blocks;
  history_blocks_start(blocks, fd, buffer, buffer_size, kHistoryPieceLength);
  HistoryBlock block;
  while (next_history_block(blocks, block)) file.next(block);
  file.drop_held();
  close_file(fd);
  file.merge.files_read = 1;
  settle_dupe_lists(stats);
  return file.merge;
}

HistoryMerge merge_history(Console& console, StatsStore& stats, DaySelection& period,
                           std::string_view pattern) {
  std::unique_ptr<char[]> block(new (std::nothrow) char[kHistoryBlockSize]);
  if (!block) fatal(console, "can't allocate history file read buffer\n");
  std::vector<FoundFile> found = find_files(pattern);
  if (found.empty())
    fatal(console, "cannot locate history filename matching (%s)\n",
          ascii_lower(pattern).c_str());
  std::string prefix = path_prefix(pattern);
  HistoryMerge merge;
  for (const FoundFile& file : found) {
    HistoryMerge one = read_history_file(console, stats, period, prefix + file.name,
                                         block.get(), kHistoryBlockSize);
    merge.files_read += one.files_read;
    merge.blocks_merged += one.blocks_merged;
    merge.blocks_passed_over += one.blocks_passed_over;
  }
  return merge;
}
