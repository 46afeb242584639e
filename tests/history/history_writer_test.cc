/*
 * Appends the blocks of small stores to real files and checks the file's bytes, the console's
 * messages and the reported result. The tables are first turned into pending blocks, which
 * commit_history then writes. Tests that need a lowered limit or several writers at once fork, and
 * each child tells its result through its exit status.
 */
#include "history/history_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/path.h"
#include "stats/daily_counts.h"
#include "stats/tables.h"
#include "test_support.h"
#include "whole_block.h"

// The run's time, which dates the block's header.
static std::tm run_time() {
  std::tm when{};
  // tm counts years from 1900 and months from 0, so this is 2026-12-21, as the expected header has
  // it.
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 21;
  return when;
}

// Builds the blocks of the tables and commits them at once, as a run that
// makes no other output; whether they were written.
static bool append(Console& console, StatsStore& stats, const std::string& path) {
  PendingBlocks blocks = whole_blocks(console, stats, run_time());
  // False stands for a file that could not be opened as well as for a failed write; the tests tell
  // the two apart by the console text.
  return commit_history(console, path, blocks, HistoryFileSeen{}, {}).written;
}

struct HistoryWriterTest : ::testing::Test {
  ScopedTempDir dir;
  std::string out;
  Console console{stdout, &out};
  StatsStore stats;
  void SetUp() override {
    add_date(stats, console, "1994-01-17");
    add_area(stats, console, "ECHO");
    // Raises only the area's figure for day slot 0, which is why its record reads 0,0,0 and then
    // 4.
    count_area_day(stats, stats.areas.at(0), 0, 4);
    out.clear();
  }
};

TEST_F(HistoryWriterTest, AppendsOneBlockPerRunToTheFileOfAnyCase) {
  write_file(dir.file("cairnlog.dat"), "earlier\n");
  EXPECT_TRUE(append(console, stats, dir.file("CAIRNLOG.DAT")));
  EXPECT_TRUE(append(console, stats, dir.file("CAIRNLOG.DAT")));
  std::string lower = ascii_lower(dir.file("CAIRNLOG.DAT"));
  EXPECT_EQ(out, "writing to history file (" + lower + ")\n" + "writing to history file (" +
                     lower + ")\n");
  const std::string block =
      "\n0,1,2026-12-21,CAIRNLog v1.0,2,1/1\n1,1994-01-17,20865,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
      "3,ECHO,0,0,0,4\n";
  EXPECT_EQ(read_file(dir.file("cairnlog.dat")), "earlier\n" + block + block);
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.DAT")));
}

TEST_F(HistoryWriterTest, LockedOrMissingFileFailsAtOnceAndTheRunGoesOn) {
  std::string path = dir.file("CAIRNLOG.DAT");
  write_file(path, "held\n");
  // An flock belongs to the open file, not to the process, so a lock taken through this descriptor
  // also shuts out another open by the same process. Read access is enough to take it.
  int holder = open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  EXPECT_FALSE(append(console, stats, path));
  EXPECT_EQ(out, "Can't open history file (" + ascii_lower(path) + ") for write\n");
  EXPECT_EQ(read_file(path), "held\n");

  // Once the other run lets go, the next append goes through.
  close(holder);
  out.clear();
  EXPECT_TRUE(append(console, stats, path));
  EXPECT_EQ(out, "writing to history file (" + ascii_lower(path) + ")\n");
  EXPECT_EQ(read_file(path).substr(0, 10), "held\n\n0,1,");

  out.clear();
  std::string missing = dir.file("NO-SUCH-DIR/CAIRNLOG.DAT");
  EXPECT_FALSE(append(console, stats, missing));
  EXPECT_EQ(out, "Can't open history file (" + ascii_lower(missing) + ") for write\n");
}

TEST_F(HistoryWriterTest, FailedWriteIsReported) {
  // /dev/full opens like a file but refuses writes for want of space, so both the opening message
  // and the failure appear.
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(append(console, stats, "/DEV/FULL"));
  EXPECT_EQ(out, "writing to history file (/dev/full)\nCan't write history file (/dev/full)\n");
}

TEST(HistoryWriterProcesses, WriteFailingInsideTheBlockLeavesTheFileAsItWas) {
  ScopedTempDir dir;
  std::string path = dir.file("CAIRNLOG.DAT");
  write_file(path, "earlier\n");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string out;
    Console console{stdout, &out};
    StatsStore stats;
    // A block far larger than the 100 KiB the file may grow by.
    for (int a = 0; a < 4000; ++a)
      add_area(stats, console, "AREA.WITH.A.RATHER.LONG.TAG." + std::to_string(a));
    PendingBlocks blocks = whole_blocks(console, stats, run_time());
    // Past the limit the kernel sends SIGXFSZ, which would end the child; ignored, it lets the
    // write fail with an error instead. Each area record takes at least 38 bytes, so 4000 of them
    // need at least 152000 against the 102400 allowed.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100 * 1024, 100 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    // _exit destroys no objects and flushes no inherited buffers, so the child leaves the parent's
    // directory object and output alone. Status 0 means here that the write failed, as the test
    // wants.
    _exit(commit_history(console, path, blocks, HistoryFileSeen{}, {}).written ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(path), "earlier\n");
}

TEST(HistoryWriterProcesses, RunsAppendingAtOnceNeverInterleaveBlocks) {
  ScopedTempDir dir;
  std::string path = dir.file("CAIRNLOG.DAT");
  constexpr int kRuns = 6;
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string out;
      Console console{stdout, &out};
      StatsStore stats;
      // A block large enough to take several writes' worth of time.
      for (int a = 0; a < 3000; ++a)
        add_area(stats, console, "AREA." + std::to_string(i) + "." + std::to_string(a));
      _exit(append(console, stats, path) ? 0 : 1);
    }
    children.push_back(pid);
  }
  int written = 0;
  // A run that finds the file locked gives up at once, so fewer than six may have written.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++written;
  }
  EXPECT_GE(written, 1);
  // Every block is whole: its header, then the 3000 area records of one run.
  std::string text = read_file(path);
  int blocks = 0;
  size_t at = 0;
  while (at < text.size()) {
    ASSERT_EQ(text.compare(at, 5, "\n0,1,"), 0) << "at " << at;
    // Skips the header line. The children's stores hold no day, so an area record follows
    // directly; "3,AREA." is 7 characters long, and the run's number stands between it and the
    // next dot.
    at = text.find('\n', at + 1) + 1;
    size_t dot = text.find('.', at + 7);
    std::string run_id = text.substr(at + 7, dot - (at + 7));
    for (int a = 0; a < 3000; ++a) {
      std::string line = "3,AREA." + run_id + "." + std::to_string(a) + ",0,0,0\n";
      ASSERT_EQ(text.compare(at, line.size(), line), 0) << "block " << blocks << " line " << a;
      at += line.size();
    }
    ++blocks;
  }
  EXPECT_EQ(blocks, written);
}
