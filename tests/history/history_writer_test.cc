#include "history/history_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/path.h"
#include "stats/tables.h"
#include "test_support.h"

struct HistoryWriterTest : ::testing::Test {
  ScopedTempDir dir;
  RunState run;
  std::string out;
  void SetUp() override {
    run.console.capture = &out;
    add_date(run.stats, run.console, "1994-01-17");
    add_area(run.stats, run.console, "ECHO");
    area_daily_in_slot(run.stats, run.stats.areas.at(0), 0) = 4;
    out.clear();
  }
};

// The text with every header date (today's) replaced by "DATE".
static std::string without_dates(std::string text) {
  for (size_t at = text.find("\n0,1,"); at != std::string::npos; at = text.find("\n0,1,", at + 1))
    text.replace(at + 5, 10, "DATE");
  return text;
}

TEST_F(HistoryWriterTest, AppendsOneBlockPerRunToTheFileOfAnyCase) {
  write_file(dir.file("cairnlog.dat"), "earlier\n");
  run.settings.history_out = dir.file("CAIRNLOG.DAT");
  append_history(run);
  append_history(run);
  std::string lower = ascii_lower(dir.file("CAIRNLOG.DAT"));
  EXPECT_EQ(out, "writing to history file (" + lower + ")\n" + "writing to history file (" +
                     lower + ")\n");
  EXPECT_FALSE(run.history_write_failed);
  const std::string block =
      "\n0,1,DATE,CAIRNLog v1.0,2\n1,1994-01-17,20865,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
      "3,ECHO,0,0,0,4\n";
  EXPECT_EQ(without_dates(read_file(dir.file("cairnlog.dat"))), "earlier\n" + block + block);
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.DAT")));
}

TEST_F(HistoryWriterTest, LockedOrMissingFileFailsAtOnceAndTheRunGoesOn) {
  std::string path = dir.file("CAIRNLOG.DAT");
  write_file(path, "held\n");
  int holder = open(path.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  run.settings.history_out = path;
  append_history(run);
  EXPECT_EQ(out, "Can't open history file (" + ascii_lower(path) + ") for write\n");
  EXPECT_TRUE(run.history_write_failed);
  EXPECT_EQ(read_file(path), "held\n");

  // Once the other run lets go, the next append goes through.
  close(holder);
  RunState next;
  next.console.capture = &out;
  next.settings.history_out = path;
  out.clear();
  append_history(next);
  EXPECT_EQ(out, "writing to history file (" + ascii_lower(path) + ")\n");
  EXPECT_FALSE(next.history_write_failed);
  EXPECT_EQ(read_file(path).substr(0, 10), "held\n\n0,1,");

  out.clear();
  run.history_write_failed = false;
  run.settings.history_out = dir.file("NO-SUCH-DIR/CAIRNLOG.DAT");
  append_history(run);
  EXPECT_EQ(out, "Can't open history file (" + ascii_lower(run.settings.history_out) +
                     ") for write\n");
  EXPECT_TRUE(run.history_write_failed);
}

TEST_F(HistoryWriterTest, FailedWriteIsReported) {
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  run.settings.history_out = "/DEV/FULL";
  append_history(run);
  EXPECT_EQ(out, "writing to history file (/dev/full)\nCan't write history file (/dev/full)\n");
  EXPECT_TRUE(run.history_write_failed);
}

TEST(HistoryWriterProcesses, WriteFailingInsideTheBlockLeavesTheFileAsItWas) {
  ScopedTempDir dir;
  std::string path = dir.file("CAIRNLOG.DAT");
  write_file(path, "earlier\n");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    RunState run;
    std::string out;
    run.console.capture = &out;
    run.settings.history_out = path;
    // A block far larger than the 100 KiB the file may grow by.
    for (int a = 0; a < 4000; ++a)
      add_area(run.stats, run.console, "AREA.WITH.A.RATHER.LONG.TAG." + std::to_string(a));
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100 * 1024, 100 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    append_history(run);
    _exit(run.history_write_failed ? 0 : 1);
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
      RunState run;
      std::string out;
      run.console.capture = &out;
      run.settings.history_out = path;
      // A block large enough to take several writes' worth of time.
      for (int a = 0; a < 3000; ++a)
        add_area(run.stats, run.console, "AREA." + std::to_string(i) + "." + std::to_string(a));
      append_history(run);
      _exit(run.history_write_failed ? 1 : 0);
    }
    children.push_back(pid);
  }
  int written = 0;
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
