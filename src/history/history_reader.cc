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

// Characters of one line piece: longer lines arrive in pieces, each merged
// as a line of its own.
constexpr size_t kHistoryPieceLength = 8190;
constexpr size_t kHistoryBlockSize = 64 * 1024;

// The one place where a block of a history file is taken or passed over as
// a whole; a block is merged only once it is known to be all there.
static bool block_is_merged(RunState& run, const HistoryBlock& block, const std::string& lower) {
  if (!history_block_complete(block)) {
    console_print(run.console, "history block of %s in %s is incomplete, ignored\n",
                  shown_text(block.date).c_str(), lower.c_str());
    return false;
  }
  if (run.period.active) {
    BlockDays days;
    for (size_t i = 0; i < block.pieces.size(); ++i) {
      std::string_view piece = history_block_piece(block, i);
      if (!piece.empty() && piece[0] == '1') note_block_day(days, run.period, run.console, piece);
    }
    return merge_block_in_period(days, run.period, run.console, block.date, lower);
  }
  return true;
}

void read_history_file(RunState& run, std::string_view path, char* buffer, size_t buffer_size) {
  std::string lower = ascii_lower(path);
  int fd = open_for_reading(path);
  if (fd < 0) {
    console_print(run.console, "can't open history file (%s) for read.\n", lower.c_str());
    return;
  }
  console_info(run.console, "collecting data from history file (%s)\n", lower.c_str());
  HistoryBlockState state;
  history_block_start(state);
  HistoryBlockReader blocks;
  history_blocks_start(blocks, fd, buffer, buffer_size, kHistoryPieceLength);
  HistoryBlock block;
  while (next_history_block(blocks, block)) {
    if (!block_is_merged(run, block, lower)) continue;
    for (size_t i = 0; i < block.pieces.size(); ++i)
      merge_history_line(run.stats, run.console, state, history_block_piece(block, i));
  }
  close_file(fd);
}

void merge_history(RunState& run) {
  const std::string& pattern = run.settings.history_in;
  std::unique_ptr<char[]> block(new (std::nothrow) char[kHistoryBlockSize]);
  if (!block) fatal(run.console, "can't allocate history file read buffer\n");
  std::vector<FoundFile> found = find_files(pattern);
  if (found.empty())
    fatal(run.console, "cannot locate history filename matching (%s)\n",
          ascii_lower(pattern).c_str());
  std::string prefix = path_prefix(pattern);
  for (const FoundFile& file : found)
    read_history_file(run, prefix + file.name, block.get(), kHistoryBlockSize);
}
