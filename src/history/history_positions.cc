#include "history/history_positions.h"

#include <unistd.h>

#include <memory>

#include "history/history_blocks.h"
#include "history/position_record.h"

constexpr size_t kScanBufferSize = 64 * 1024;
constexpr size_t kScanPieceLength = 8190;

void scan_history(int fd, int64_t from, HistoryScan& scan) {
  scan = HistoryScan{};
  scan.end = from;
  if (lseek(fd, static_cast<off_t>(from), SEEK_SET) != static_cast<off_t>(from)) return;
  std::unique_ptr<char[]> buffer(new char[kScanBufferSize]);
  HistoryBlockReader blocks;
  history_blocks_start(blocks, fd, buffer.get(), kScanBufferSize, kScanPieceLength);
  HistoryBlock block;
  while (next_history_block(blocks, block)) {
    scan.end = from + block.end;
    if (!block.headed) continue;
    if (!history_block_complete(block)) {
      scan.incomplete_start = from + block.start;
      scan.incomplete_date = block.date;
      continue;
    }
    scan.incomplete_start = -1;
    scan.block_starts.push_back(from + block.start);
    LogPosition position;
    for (size_t i = 0; i < block.pieces.size(); ++i) {
      std::string_view line = history_block_piece(block, i);
      if (line.size() > 1 && line[0] == '9' && line[1] == ',' &&
          parse_position_record(line, position))
        scan.positions.push_back(position);
    }
  }
}
