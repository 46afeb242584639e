// A history file read block by block. Every block's lines are gathered
// whole before anything of it is used, so that a block cut short (a run
// killed while appending it) is told from a complete one before any of its
// records counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_reader.h"

struct HistoryBlock {
  bool headed = false;     // false: the lines before a file's first header
  bool header_ended = false;  // the header's line ends with a line feed
  std::string date;        // the header's date field
  bool has_count = false;  // the header states how many records follow it
  uint64_t stated = 0;     // that number
  // The header names the block's place among its run's blocks ("K/N"); a
  // block without it is a run's only one.
  bool placed = false;
  uint64_t place = 0;      // K, from 1
  uint64_t places = 0;     // N
  uint64_t records = 0;    // records that followed: non-empty lines, no header,
                           // each ended by a line feed
  int64_t start = 0;       // where the block begins: the empty line before its
                           // header when there is one, else the header
  int64_t end = 0;         // where the next block (or the file's end) begins
  // The line pieces of the block in file order, the header first; a line
  // longer than the reader's piece limit arrives as several pieces.
  std::string text;
  std::vector<std::pair<size_t, size_t>> pieces;  // offset in text, length
};

inline std::string_view history_block_piece(const HistoryBlock& block, size_t i) {
  return std::string_view(block.text).substr(block.pieces[i].first, block.pieces[i].second);
}

// Whether the first record of a text (the first bytes of a file) is a block
// header, as every history file begins: past empty lines, "0," and a digit.
bool begins_with_history_header(std::string_view text);

// False for a block whose header states more records than followed it, or
// whose header is the file's last line without its line feed (a header cut
// short, which may have lost the count it stated).
bool history_block_complete(const HistoryBlock& block);

// Whether the block is the first of a run's several.
inline bool opens_run_of_blocks(const HistoryBlock& block) {
  return block.placed && block.place == 1 && block.places > 1;
}

// Where a reading stands among the blocks of a run of several: a run's
// blocks count only when all of them are there, complete, in order.
struct RunOfBlocks {
  uint64_t next = 0;    // the place the next block of the open run has; 0: no run open
  uint64_t places = 0;  // the run's blocks
};

// Takes the next block of a file into `run`: true when it belongs to the
// open run, or opens one (the first of several), or is a block of its own;
// false for a block that claims a place no open run has for it (a run cut
// off before it).
bool follow_run_of_blocks(RunOfBlocks& run, const HistoryBlock& block);
// Whether the block just followed was a run's last.
inline bool run_of_blocks_ended(const RunOfBlocks& run) { return run.next == 0; }

struct HistoryBlockReader {
  TextReader reader;
  bool ended = false;
  bool line_begins = true;       // the next piece begins a line
  bool last_line_empty = false;  // the last whole line was empty
  int64_t last_line_offset = 0;  // and began here
  bool has_next_header = false;  // a header already read begins the next block
  std::string next_header;
  bool next_header_ended = false;  // and its line ended with that piece
  bool next_header_line_feed = false;
  int64_t next_start = 0;
};

// Reads fd from where it stands; offsets count from there.
void history_blocks_start(HistoryBlockReader& blocks, int fd, char* buffer, size_t size,
                          size_t max_piece);
// Reads fd by position from `offset` to its end, leaving where it stands
// alone; offsets count from `offset`.
void history_blocks_start_at(HistoryBlockReader& blocks, int fd, char* buffer, size_t size,
                             size_t max_piece, int64_t offset);

// The next block; false after the last. A read error ends the file early.
bool next_history_block(HistoryBlockReader& blocks, HistoryBlock& block);

// Whether the run of blocks that begins at `offset` of the open file `fd`
// (with a block whose header names it the first of `places`) is all there,
// every block complete and in its place: read ahead through `buffer`,
// leaving where fd stands alone.
bool run_of_blocks_complete(int fd, int64_t offset, uint64_t places, char* buffer, size_t size,
                            size_t max_piece);
