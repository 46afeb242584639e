/*
 * Feeds small history files to the block reader and compares how it divides and judges them.
 * blocks_of writes the content to a temporary file, steps the reader through it to the end and
 * notes each block that has a header or a record. The table then pins the rules for completeness,
 * for the byte range of a block and for lines longer than the piece size.
 */
#include "history/history_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

// What the block reader makes of a file: per block whether it has a header,
// whether it is complete, and where it begins and ends.
struct BlockSeen {
  bool headed;
  bool complete;
  int64_t start;
  // One past the block's last byte, so in a file of several blocks it equals the start of the next
  // one.
  int64_t end;
  bool operator==(const BlockSeen&) const = default;
};

// googletest calls this to show a block when a comparison fails.
void PrintTo(const BlockSeen& b, std::ostream* os) {
  *os << "{" << b.headed << "," << b.complete << "," << b.start << "," << b.end << "}";
}

static std::vector<BlockSeen> blocks_of(const std::string& content, size_t max_piece = 8190) {
  ScopedTempDir dir;
  write_file(dir.file("H.DAT"), content);
  int fd = open(dir.file("H.DAT").c_str(), O_RDONLY);
  std::vector<char> buffer(64 * 1024);
  HistoryBlockReader reader;
  history_blocks_start(reader, fd, buffer.data(), buffer.size(), max_piece);
  HistoryBlock block;
  std::vector<BlockSeen> seen;
  // A stretch with neither a header nor a record is left out, so the wanted lists need not mention
  // it.
  while (next_history_block(reader, block))
    if (block.headed || block.records > 0)
      seen.push_back({block.headed, history_block_complete(block), block.start, block.end});
  close(fd);
  return seen;
}

TEST(HistoryBlocks, RecordCountsTellCompleteFromCutBlocks) {
  // A block is complete when the records found match the count in its header's fifth field. In
  // "the last cut short" the second header states 3 but two lines follow, so the block from 15 to
  // 34 is incomplete. Without a usable count there is nothing to compare, and an ended header is
  // enough.
  struct Case {
    const char* what;
    std::string content;
    std::vector<BlockSeen> want;
  } cases[] = {
      {"two complete blocks", "\n0,1,d,p,1\n1,x\n\n0,1,d,p,2\n2,y\n9,z\n",
       {{true, true, 0, 15}, {true, true, 15, 34}}},
      {"the last cut short", "\n0,1,d,p,1\n1,x\n\n0,1,d,p,3\n2,y\n9,z\n",
       {{true, true, 0, 15}, {true, false, 15, 34}}},
      {"a last line without its line end is no record", "\n0,1,d,p,2\n1,x\n2,y",
       {{true, false, 0, 18}}},
      {"CR LF lines; the empty line before a header belongs to its block",
       "\r\n0,1,d,p,1\r\n1,x\r\n\r\n0,1,d,p,1\r\n", {{true, true, 0, 18}, {true, false, 18, 31}}},
      {"headers of older writers state no count", "\n0,1,d,p\n\n0,1,d,p\n1,x\n",
       {{true, true, 0, 9}, {true, true, 9, 22}}},
      {"a fifth field that is no number", "\n0,1,d,p,2x\n1,x\n", {{true, true, 0, 16}}},
      {"a header right after a line that is not empty", "\n0,1,d,p,1\n1,x\n0,1,d,p,1\n",
       {{true, true, 0, 15}, {true, false, 15, 25}}},
      {"lines before the first header", "1,x\n3,y\n\n0,1,d,p,1\n3,z\n",
       {{false, true, 0, 8}, {true, true, 8, 23}}},
      // A header cut short may have lost its count, or all but its first
      // character: the file's last line is a header only once it has ended.
      {"a header cut before its line feed", "\n0,1,d,p,1\n1,x\n\n0,1,d,p,1",
       {{true, true, 0, 15}, {true, false, 15, 25}}},
      {"a header cut inside its fields", "\n0,1,d,p,1\n1,x\n\n0,1,d",
       {{true, true, 0, 15}, {true, false, 15, 21}}},
      {"a header of an older writer cut short", "\n0,1,d,p", {{true, false, 0, 8}}},
      {"a header of an older writer ended", "\n0,1,d,p\n", {{true, true, 0, 9}}},
      {"a long header cut in its last piece", "\n0,1,d,p,0,1/1,xxxxxxxxxxxxxxxxxxxx",
       {{true, false, 0, 35}}},
      {"a long header after a block, ended", "\n0,1,d\n\n0,1,d,p,0,xxxxxxxxxxxxxxxxxxxxxx\n",
       {{true, true, 0, 7}, {true, true, 7, 41}}},
      {"a long header after a block, cut short", "\n0,1,d\n\n0,1,d,p,0,xxxxxxxxxxxxxxxxxxxxxx",
       {{true, true, 0, 7}, {true, false, 7, 40}}},
      {"a long record arriving in pieces is one record", "\n0,1,d,p,1\n3," + std::string(30, 'a') + "\n",
       {{true, true, 0, 44}}},
  };
  for (const Case& c : cases) {
    // The piece size of 10 makes the longer lines arrive in parts. The record of 32 characters
    // must still count once to match its stated 1, and the block ends at 11 + 33 = 44.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(blocks_of(c.content, 10), c.want);
  }
}
