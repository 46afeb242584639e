// The run's history blocks while the reading goes on: each stretch of the
// reading (day_ledger.h) made into the records of a block as it closes and
// kept in an unnamed file, so that a run holds no more than the day it
// reads. The headers wait for the commit: they name each block's place
// among the run's, known only once every block is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/console.h"
#include "stats/day_ledger.h"
#include "stats/stats_store.h"

// One block's records in the file.
struct BlockRecords {
  int64_t offset = 0;
  int64_t length = 0;
  uint64_t records = 0;
};

struct DayBlocks {
  Console* console = nullptr;  // where a file that cannot be written is told, ending the run
  int fd = -1;                 // the unnamed file, made with the first block; -1 before
  std::string folder;          // its folder, the temporary folder
  int64_t size = 0;            // bytes in it
  std::vector<BlockRecords> blocks;
  std::string text;            // the block being made
  bool with_hours = false;     // the days' hours records go in too
};

// The sink of the run's ledger that keeps each closed stretch as a block
// in `blocks` (stretches that changed nothing make none).
StretchSink day_blocks_sink(DayBlocks& blocks);

// Adds `text` (records, `records` of them) to the last block, or makes a
// block of them when there is none.
void add_to_last_block(DayBlocks& blocks, const std::string& text, uint64_t records);

// The records of block `i`, read back into `out`; false on a read error.
bool read_block_records(const DayBlocks& blocks, size_t i, std::string& out);
