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

// Where the reading of a file stands among the blocks of a run of several,
// which count only when all of them are there: read ahead at the first.
struct RunAhead {
  RunOfBlocks run;
  bool whole = false;     // the open run's blocks are all there
  bool told = false;      // blocks cut off from their run were told of
  std::unique_ptr<char[]> buffer;
};

// Whether the block is one of a run of several that is not all there; it
// is told of once a run.
static bool run_incomplete(Console& console, RunAhead& ahead, int fd, const HistoryBlock& block,
                           const std::string& lower) {
  bool opens = opens_run_of_blocks(block);
  bool in_place = follow_run_of_blocks(ahead.run, block);
  if (!block.placed || block.places <= 1) return false;
  if (!in_place) {
    if (!ahead.told) tell_incomplete(console, block, lower);
    ahead.told = true;
    return true;
  }
  if (opens) {
    if (!ahead.buffer) ahead.buffer.reset(new char[kHistoryBlockSize]);
    ahead.whole = run_of_blocks_complete(fd, block.start, block.places, ahead.buffer.get(),
                                         kHistoryBlockSize, kHistoryPieceLength);
    ahead.told = !ahead.whole;
    if (!ahead.whole) tell_incomplete(console, block, lower);
  }
  return !ahead.whole;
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

HistoryMerge read_history_file(Console& console, StatsStore& stats, DaySelection& period,
                               std::string_view path, char* buffer, size_t buffer_size) {
  HistoryMerge merge;
  std::string lower = ascii_lower(path);
  int fd = open_for_reading(path);
  if (fd < 0) {
    console_print(console, "can't open history file (%s) for read.\n", lower.c_str());
    return merge;
  }
  console_info(console, "collecting data from history file (%s)\n", lower.c_str());
  HistoryBlockState state;
  history_block_start(state);
  HistoryBlockReader blocks;
  history_blocks_start(blocks, fd, buffer, buffer_size, kHistoryPieceLength);
  HistoryBlock block;
  RunAhead ahead;
  while (next_history_block(blocks, block)) {
    if (run_incomplete(console, ahead, fd, block, lower) ||
        !block_is_merged(console, period, block, lower)) {
      ++merge.blocks_passed_over;
      continue;
    }
    if (!block.placed || block.places <= 1) ahead.told = false;
    if (block.headed) ++merge.blocks_merged;
    // A block of one day joins the run's day it names; any other (written
    // before the history kept its days apart, or without a day) is a
    // stretch of its own.
    bool whole = stats.ledger && (!block.headed || day_records(block) != 1);
    if (whole) ledger_begin_whole(stats);
    for (size_t i = 0; i < block.pieces.size(); ++i)
      merge_history_line(stats, console, state, history_block_piece(block, i));
    if (whole) ledger_end_whole(stats);
  }
  close_file(fd);
  merge.files_read = 1;
  return merge;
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
