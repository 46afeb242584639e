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
  RunOfBlocks run;
  // The open run's blocks: where it begins, and the positions of its
  // blocks, which count once its last block is read.
  int64_t run_start = -1;
  std::string run_date;
  std::vector<LogPosition> run_positions;
  std::vector<int64_t> run_starts;
  while (next_history_block(blocks, block)) {
    scan.end = from + block.end;
    if (!block.headed) continue;
    bool in_place = follow_run_of_blocks(run, block);
    bool of_run = block.placed && block.places > 1;
    // A run left open before this block: a block cut short after it leaves
    // it open for good, and both go.
    int64_t open_start = run_start;
    std::string open_date = run_date;
    if (!of_run || opens_run_of_blocks(block)) {
      // A block of its own, or a run's first: what a run left open is lost.
      run_start = of_run ? from + block.start : -1;
      run_date = block.date;
      run_positions.clear();
      run_starts.clear();
    }
    if (!history_block_complete(block) || !in_place) {
      // Cut short, or cut off from its run: the run is not all there.
      scan.incomplete_start = of_run && run_start >= 0 ? run_start : from + block.start;
      scan.incomplete_date = of_run && run_start >= 0 ? run_date : block.date;
      if (open_start >= 0 && open_start < scan.incomplete_start) {
        scan.incomplete_start = open_start;
        scan.incomplete_date = open_date;
      }
      run = RunOfBlocks{};
      if (!in_place) run_start = -1;
      continue;
    }
    run_starts.push_back(from + block.start);
    LogPosition position;
    for (size_t i = 0; i < block.pieces.size(); ++i) {
      std::string_view line = history_block_piece(block, i);
      if (line.size() > 1 && line[0] == '9' && line[1] == ',' &&
          parse_position_record(line, position))
        run_positions.push_back(position);
    }
    if (of_run && !run_of_blocks_ended(run)) {
      // Until the run's last block comes, the run is not all there.
      scan.incomplete_start = run_start;
      scan.incomplete_date = run_date;
      continue;
    }
    scan.incomplete_start = -1;
    run_start = -1;
    scan.block_starts.insert(scan.block_starts.end(), run_starts.begin(), run_starts.end());
    scan.positions.insert(scan.positions.end(), run_positions.begin(), run_positions.end());
    run_starts.clear();
    run_positions.clear();
  }
}
