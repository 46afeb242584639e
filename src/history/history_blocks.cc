/*
 * Splits a history file into blocks and judges whether each block, and each run of several, is
 * whole. A block ends only where the next header is seen or the file ends, so next_history_block
 * reads one header too far and keeps it in the reader for the next call. Completeness compares the
 * count a header states with the lines that followed. Order within a run is tracked apart, by
 * follow_run_of_blocks as blocks are read in turn, or by run_of_blocks_complete, which looks ahead
 * with a reader of its own.
 */
#include "history/history_blocks.h"

static bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

static uint64_t decimal_value(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) {
    uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
    // A product that wrapped gives less than value when divided by ten; the result then becomes
    // UINT64_MAX and stays there through the remaining digits.
    value = next / 10 == value ? next : UINT64_MAX;  // too many digits: never met
  }
  return value;
}

// "K/N", K from 1 to N.
static void take_place(HistoryBlock& block, std::string_view field) {
  size_t slash = field.find('/');
  if (slash == std::string_view::npos) return;
  std::string_view place = field.substr(0, slash), places = field.substr(slash + 1);
  if (!all_digits(place) || !all_digits(places)) return;
  block.place = decimal_value(place);
  block.places = decimal_value(places);
  // A place out of range, such as "0/3" or "4/3", leaves placed false, and the block is then
  // treated as one of its own.
  block.placed = block.place >= 1 && block.place <= block.places;
}

// The header's third field is its date, the fifth its record count, the
// sixth its place among its run's blocks.
static void take_header(HistoryBlock& block, std::string_view header) {
  block.headed = true;
  std::string_view fields[6];
  int n = 0;
  while (n < 6) {
    size_t comma = header.find(',');
    fields[n++] = header.substr(0, comma);
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  if (n >= 3) block.date = std::string(fields[2]);
  if (n >= 5 && all_digits(fields[4])) {
    block.has_count = true;
    block.stated = decimal_value(fields[4]);
  }
  if (n >= 6) take_place(block, fields[5]);
}

static void add_piece(HistoryBlock& block, std::string_view text) {
  // Pieces are kept as offsets, not views, because the append may move the text.
  block.pieces.emplace_back(block.text.size(), text.size());
  block.text.append(text);
}

bool begins_with_history_header(std::string_view text) {
  size_t first = text.find_first_not_of("\r\n");
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  return text.size() >= 3 && text[0] == '0' && text[1] == ',' && text[2] >= '0' && text[2] <= '9';
}

bool history_block_complete(const HistoryBlock& block) {
  // A header cut inside its count could state 12 where 120 was meant, so the count is not relied
  // on without the line feed.
  if (block.headed && !block.header_ended) return false;
  return !block.has_count || block.records >= block.stated;
}

void history_blocks_start(HistoryBlockReader& blocks, int fd, char* buffer, size_t size,
                          size_t max_piece) {
  blocks = HistoryBlockReader{};
  text_reader_start(blocks.reader, fd, buffer, size, max_piece);
}

void history_blocks_start_at(HistoryBlockReader& blocks, int fd, char* buffer, size_t size,
                             size_t max_piece, int64_t offset) {
  blocks = HistoryBlockReader{};
  text_reader_start_range(blocks.reader, fd, buffer, size, max_piece, offset, INT64_MAX);
}

bool follow_run_of_blocks(RunOfBlocks& run, const HistoryBlock& block) {
  if (block.placed && block.place > 1) {
    // With no run open next is 0, which no place above 1 can equal, so a stray later block fails
    // here too.
    if (run.next != block.place || run.places != block.places) {
      run = RunOfBlocks{};
      return false;
    }
    // In a run of 3 the first block sets next to 2, the second to 3 and the third to 0, which
    // run_of_blocks_ended looks for.
    run.next = block.place == block.places ? 0 : block.place + 1;
    return true;
  }
  // A block of its own, or the first of a run, ends a run left open.
  run = RunOfBlocks{};
  if (opens_run_of_blocks(block)) run = RunOfBlocks{2, block.places};
  return true;
}

bool run_of_blocks_complete(int fd, int64_t offset, uint64_t places, char* buffer, size_t size,
                            size_t max_piece) {
  HistoryBlockReader blocks;
  history_blocks_start_at(blocks, fd, buffer, size, max_piece, offset);
  HistoryBlock block;
  uint64_t place = 1;
  while (place <= places && next_history_block(blocks, block)) {
    if (!block.headed && place == 1) continue;  // the empty line before the first header
    if (!block.placed || block.place != place || block.places != places ||
        !history_block_complete(block))
      return false;
    ++place;
  }
  // A file that ends early leaves place at or below places, and the run counts as incomplete.
  return place > places;
}

bool next_history_block(HistoryBlockReader& blocks, HistoryBlock& block) {
  block.headed = false;
  block.header_ended = false;
  block.date.clear();
  block.has_count = false;
  block.stated = 0;
  block.placed = false;
  block.place = block.places = 0;
  block.records = 0;
  block.text.clear();
  block.pieces.clear();
  block.start = 0;
  if (blocks.has_next_header) {
    blocks.has_next_header = false;
    block.start = blocks.next_start;
    take_header(block, blocks.next_header);
    add_piece(block, blocks.next_header);
  } else if (blocks.ended) {
    return false;
  }
  bool line_has_text = false;
  // A header read by the call before whose line goes on in the next pieces.
  bool line_is_header = block.headed && !blocks.next_header_ended;
  // When the saved piece held the whole header line, its line feed was noted then; otherwise the
  // line's last piece settles it in the loop below.
  if (block.headed && blocks.next_header_ended) block.header_ended = blocks.next_header_line_feed;
  TextPiece piece;
  while (!blocks.ended) {
    if (!text_reader_next(blocks.reader, piece)) {
      blocks.ended = true;
      break;
    }
    bool begins = blocks.line_begins;
    blocks.line_begins = piece.line_end;
    int64_t offset = text_piece_offset(blocks.reader, piece);
    if (begins) {
      // A piece cut at a NUL is shorter than its line, never empty.
      line_has_text = !piece.text.empty() || piece.counted != 2 || !piece.line_end;
      // Only a line's first piece decides this, so a later piece of a long line that happens to
      // begin with '0' starts no block.
      line_is_header = !piece.text.empty() && piece.text[0] == '0';
      if (line_is_header) {
        // An empty line before the header belongs to the new block: with that line at 500 and the
        // header at 501, the block before ends at 500 and the new one starts there.
        int64_t start = blocks.last_line_empty ? blocks.last_line_offset : offset;
        if (block.headed || !block.pieces.empty()) {
          // The header begins the next block.
          blocks.has_next_header = true;
          blocks.next_header.assign(piece.text);
          blocks.next_header_ended = piece.line_end;
          blocks.next_header_line_feed = piece.line_feed;
          blocks.next_start = start;
          // Without this, a second header directly after this one would claim the same empty line
          // and start too early.
          blocks.last_line_empty = false;
          block.end = start;
          return true;
        }
        block.start = start;
        take_header(block, piece.text);
      }
      blocks.last_line_offset = offset;
    }
    add_piece(block, piece.text);
    if (piece.line_end && line_is_header) block.header_ended = piece.line_feed;
    if (piece.line_end) {
      blocks.last_line_empty = !line_has_text;
      // A last record without its line feed is not counted, so a block cut inside it falls short
      // of the stated number.
      if (line_has_text && !line_is_header && piece.line_feed) ++block.records;
    }
  }
  block.end = blocks.reader.taken;
  return block.headed || !block.pieces.empty();
}
