/*
 * Keeps the records of each closed stretch in one file and remembers where each block's bytes lie,
 * so that a block can be read back by its index. The sink leads to take_stretch, which renders
 * into a reused string, notes offset and length, then appends through keep. Blocks are written one
 * after another, so the file's size is also the next block's offset.
 */
#include "history/day_blocks.h"

#include <cerrno>
#include <cstring>

#include "history/history_block.h"
#include "platform/files.h"
#include "platform/unnamed_file.h"

// Appends `text` to the file, made when this is the first; a file that
// cannot be made or written ends the run before anything is committed.
static void keep(DayBlocks& blocks, const std::string& text) {
  if (blocks.fd < 0) {
    blocks.folder = temporary_folder();
    blocks.fd = open_unnamed_file(blocks.folder);
    if (blocks.fd < 0)
      fatal(*blocks.console, "cannot keep the history blocks in %s: %s\n", blocks.folder.c_str(),
            std::strerror(errno));
  }
  if (!write_all(blocks.fd, text))
    fatal(*blocks.console, "cannot keep the history blocks in %s: %s\n", blocks.folder.c_str(),
          std::strerror(errno != 0 ? errno : ENOSPC));
  blocks.size += static_cast<int64_t>(text.size());
}

static void take_stretch(void* context, const StatsStore& store, const ClosedStretch& stretch) {
  DayBlocks& blocks = *static_cast<DayBlocks*>(context);
  blocks.text.clear();
  uint64_t records = put_stretch_records(blocks.text, store, stretch, blocks.with_hours);
  if (records == 0) return;
  // The offset is the size before keep adds this text: after a first block of 120 bytes the second
  // begins at 120.
  blocks.blocks.push_back(BlockRecords{blocks.size, static_cast<int64_t>(blocks.text.size()),
                                       records});
  keep(blocks, blocks.text);
}

StretchSink day_blocks_sink(DayBlocks& blocks) { return StretchSink{take_stretch, &blocks}; }

void add_to_last_block(DayBlocks& blocks, const std::string& text, uint64_t records) {
  if (blocks.blocks.empty()) blocks.blocks.push_back(BlockRecords{blocks.size, 0, 0});
  BlockRecords& last = blocks.blocks.back();
  // The last block can grow because its bytes end the file; an earlier one would run into its
  // successor.
  last.length += static_cast<int64_t>(text.size());
  last.records += records;
  if (!text.empty()) keep(blocks, text);
}

bool read_block_records(const DayBlocks& blocks, size_t i, std::string& out) {
  const BlockRecords& block = blocks.blocks[i];
  out.resize(static_cast<size_t>(block.length));
  // One read may bring fewer bytes than asked for, so the loop goes on from there; a file that
  // ends before the noted length is a failure.
  for (int64_t done = 0; done < block.length;) {
    long got = read_file_at(blocks.fd, out.data() + done, static_cast<size_t>(block.length - done),
                            block.offset + done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}
