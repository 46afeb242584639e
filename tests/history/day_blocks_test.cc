#include "history/day_blocks.h"

#include <gtest/gtest.h>

#include "history/history_record.h"
#include "log/log_line.h"
#include "stats/tables.h"

// Lines read as a run with -l reads them, each stretch of one day kept as
// the records of a block.
struct DayBlocksTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;
  LogFileState state;
  DayLedger ledger;
  DayBlocks blocks;
  void SetUp() override {
    blocks.console = &console;
    ledger.sink = day_blocks_sink(blocks);
    store.ledger = &ledger;
  }
  void feed(std::initializer_list<const char*> lines) {
    for (const char* line : lines) interpret_log_line(store, console, state, line);
  }
  std::vector<std::string> finished() {
    ledger_finish(store);
    std::vector<std::string> texts;
    for (size_t i = 0; i < blocks.blocks.size(); ++i) {
      std::string text;
      EXPECT_TRUE(read_block_records(blocks, i, text));
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(DayBlocksTest, EachDayReadPastIsABlockOfWhatItAdded) {
  feed({"B 01-17-1994 10:00:00 begin",
        "@ 1.PKT S=100b D=1:1/1 O=1:1/2",
        "+ EchoMail: ECHO 5 (Sent=1) (Dupes=2)",
        "+ EchoMail: OTHER n/a",  // created with nothing counted: in its day's block
        "E 01-17-1994 10:01:00 end (60 sec)",
        "B 01-18-94 10:00:00 begin",
        "@ 2.PKT S=50b D=1:1/1 O=1:1/3",
        "+ EchoMail: ECHO 1 (Sent=0) (Dupes=1)",
        "+ EchoMail: echo 2 (Sent=0) (Dupes=3)",
        // The first day again: a block of its own, of what it added now.
        "B 01-17-1994 23:00:00 begin",
        "@ 3.PKT S=7b D=1:1/1 O=1:1/2",
        "+ EchoMail: ECHO 4 (Sent=0) (Dupes=0)"});
  EXPECT_EQ(finished(), (std::vector<std::string>{
                            "1,1994-01-17,20865,36060,5,1,2,0,0,100,1,60,1,0,0,0,0,0\n"
                            "2,1:1/1,0,0,0,0,0,0,0,100,0,0\n"
                            "2,1:1/2,5,1,2,0,0,100,1,0,0,0,ECHO,2\n"
                            "3,ECHO,5,1,2,5\n"
                            "3,OTHER,0,0,0,0\n",
                            "1,  94-01-18,20865,36000,3,0,4,0,0,50,1,0,0,0,0,0,0,0\n"
                            "2,1:1/1,0,0,0,0,0,0,0,50,0,0\n"
                            "2,1:1/3,3,0,4,0,0,50,1,0,0,0,ECHO,4\n"
                            "3,ECHO,3,0,4,3\n",
                            // What its times did to the day's: the latest moved on.
                            "1,1994-01-17,0,46740,4,0,0,0,0,7,1,0,0,0,0,0,0,0\n"
                            "2,1:1/1,0,0,0,0,0,0,0,7,0,0\n"
                            "2,1:1/2,4,0,0,0,0,7,1,0,0,0\n"
                            "3,ECHO,4,0,0,4\n"}));
}

TEST_F(DayBlocksTest, AHistoryBlockOfSeveralDaysStaysWhole) {
  // Blocks of one day follow the days; one of several (or of none) is a
  // block of its own, its area columns as read.
  HistoryBlockState block;
  history_block_start(block);
  auto merge = [&](std::initializer_list<const char*> lines) {
    for (const char* line : lines) merge_history_line(store, console, block, line);
  };
  merge({"0,1,2026-12-21,CAIRNLog v1.0,2", "1,1994-01-17,0,0,5", "3,ECHO,5,0,0,5"});
  ledger_begin_whole(store);
  merge({"0,1,2026-12-21,CAIRNLog v1.0", "1,1994-01-18,0,0,3", "1,1994-01-17,0,0,1",
         "2,1:1/1,0,0,0,0,0,0,0,9,0,0", "3,ECHO,4,0,0,3,1,7"});
  ledger_end_whole(store);
  merge({"0,1,2026-12-21,CAIRNLog v1.0,2", "1,1994-01-18,0,0,6", "3,ECHO,6,0,0,6"});
  EXPECT_EQ(finished(), (std::vector<std::string>{
                            "1,1994-01-17,20865,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "3,ECHO,5,0,0,5\n",
                            "1,1994-01-18,20865,0,3,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "1,1994-01-17,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "2,1:1/1,0,0,0,0,0,0,0,9,0,0\n"
                            "3,ECHO,4,0,0,3,1\n",
                            "1,1994-01-18,0,0,6,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "3,ECHO,6,0,0,6\n"}));
}
