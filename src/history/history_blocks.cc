#include "history/history_blocks.h"

static bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The header's third field is its date, the fifth its record count.
static void take_header(HistoryBlock& block, std::string_view header) {
  block.headed = true;
  std::string_view fields[5];
  int n = 0;
  while (n < 5) {
    size_t comma = header.find(',');
    fields[n++] = header.substr(0, comma);
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  if (n >= 3) block.date = std::string(fields[2]);
  if (n >= 5 && all_digits(fields[4])) {
    block.has_count = true;
    uint64_t value = 0;
    for (char c : fields[4]) {
      uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
      value = next / 10 == value ? next : UINT64_MAX;  // too many digits: never met
    }
    block.stated = value;
  }
}

static void add_piece(HistoryBlock& block, std::string_view text) {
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
  return !block.has_count || block.records >= block.stated;
}

void history_blocks_start(HistoryBlockReader& blocks, int fd, char* buffer, size_t size,
                          size_t max_piece) {
  blocks = HistoryBlockReader{};
  text_reader_start(blocks.reader, fd, buffer, size, max_piece);
}

bool next_history_block(HistoryBlockReader& blocks, HistoryBlock& block) {
  block.headed = false;
  block.date.clear();
  block.has_count = false;
  block.stated = 0;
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
  bool line_is_header = false;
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
      line_is_header = !piece.text.empty() && piece.text[0] == '0';
      if (line_is_header) {
        int64_t start = blocks.last_line_empty ? blocks.last_line_offset : offset;
        if (block.headed || !block.pieces.empty()) {
          // The header begins the next block.
          blocks.has_next_header = true;
          blocks.next_header.assign(piece.text);
          blocks.next_start = start;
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
    if (piece.line_end) {
      blocks.last_line_empty = !line_has_text;
      if (line_has_text && !line_is_header && piece.line_feed) ++block.records;
    }
  }
  block.end = blocks.reader.taken;
  return block.headed || !block.pieces.empty();
}
