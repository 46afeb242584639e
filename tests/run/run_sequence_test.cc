#include "run/run_sequence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "log/log_reader.h"
#include "platform/path.h"
#include "run/log_deletion_stage.h"
#include "test_support.h"

static const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

struct DeletionTest : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override {
    write_file(dir.file("CAIRN.LOG"), kLog);
    write_file(dir.file("AREAS.BBS"), "system\r\nP SYSOP_CHAT 1:2/3\r\n");
  }
};

TEST_F(DeletionTest, DeletesProcessedLogsWhenEveryOutputSucceeded) {
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-k", "-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("deleting log file cairn.log\n"), std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
}

TEST_F(DeletionTest, ALogThatCannotBeDeletedFailsTheRun) {
  // A folder the run may read but not write; root writes into any, so it
  // runs as nobody there.
  BinaryResult r;
  std::vector<std::string> args = {"CAIRN.LOG", "-k", "-rx"};
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    r = run_binary_as(65534, dir.path, args);
    if (r.status == 126) GTEST_SKIP() << "cannot switch to another user";
  } else {
    ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
    r = run_binary(dir.path, args);
    chmod(dir.path.c_str(), 0755);
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "cairnlog: cannot delete cairn.log: Permission denied\n");
  EXPECT_EQ(r.output.find("deleting log file"), std::string::npos) << r.output;
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
}

TEST_F(DeletionTest, KeepsLogsWhenTheReportFileCouldNotBeWritten) {
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-k", "-o/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.output.ends_with("\nlog files not deleted: output incomplete\n")) << r.output;
  EXPECT_EQ(r.errors, "cairnlog: cannot write /DEV/FULL: No space left on device\n");
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  // Without -k the failure still ends the run with status 1.
  EXPECT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-o/dev/full"}).status, 1);
}

TEST_F(DeletionTest, KeepsLogsWhenTheHistoryIsLockedByAnotherWriter) {
  int fd = open(dir.file("CAIRNLOG.DAT").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-k", "-l"});
  close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Can't open history file (cairnlog.dat) for write\n"), std::string::npos);
  EXPECT_NE(r.output.find("log files not deleted: output incomplete\n"), std::string::npos);
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  // Without the commit nothing is published: the next run posts the night.
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
  EXPECT_EQ(run_shell(dir.path, "ls -A").output, "AREAS.BBS\nCAIRN.LOG\nCAIRNLOG.DAT\nERR\n");
}

TEST_F(DeletionTest, KeepsALogThatGrewAfterItWasRead) {
  write_file(dir.file("CAIRN2.LOG"), kLog);
  std::string out;
  Console console{stdout, &out};
  StatsStore stats;
  RunSettings settings;
  DaySelection period;
  settings.log_file = dir.path + "/CAIRN*.LOG";
  LogsRead logs = read_logs(console, stats, LogStageInput{settings, period, {}, 0, false});
  write_file(dir.file("CAIRN2.LOG"), std::string(kLog) + "B 01-18-1994 00:00:01 begin\r\n");
  write_file(dir.file("CAIRN3.LOG"), kLog);  // appeared after the reading: kept unread
  out.clear();
  EXPECT_TRUE(delete_log_files(console, settings, logs.logs));
  std::string prefix = ascii_lower(dir.path);
  EXPECT_EQ(out, "deleting log file " + prefix + "/cairn.log\n" + "log file " + prefix +
                     "/cairn2.log changed while processing, not deleted\n" +
                     "log file " + prefix + "/cairn3.log was not read by this run, not deleted\n");
  EXPECT_TRUE(file_exists(dir.file("CAIRN2.LOG")));
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
}

TEST_F(DeletionTest, KeepsLogsWhenAMessagePartCannotBeCreated) {
  // A read-only folder; root writes into one all the same, so there the
  // folder is simply missing.
  if (geteuid() != 0) mkdir(dir.file("MSGS").c_str(), 0555);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-k", "-mMSGS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, std::string("cairnlog: cannot write MSGS/: ") +
                          (geteuid() != 0 ? "Permission denied\n" : "No such file or directory\n"));
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
}

// A dead process's number: a child that has ended and been waited for.
static long dead_pid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST_F(DeletionTest, ALogHeldOpenElsewhereIsKept) {
  // The processor still has the log open for appending.
  BinaryResult r = run_shell(dir.path, "exec 3>>CAIRN.LOG; $CAIRNLOG CAIRN.LOG -k");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("log file cairn.log is open in another process, kept\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(read_file(dir.file("CAIRN.LOG")), kLog);
  // Closed again: deleted.
  r = run_binary(dir.path, {"CAIRN.LOG", "-k"});
  EXPECT_NE(r.output.find("deleting log file cairn.log\n"), std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
}

TEST_F(DeletionTest, ALeaseRefusedForPermissionFallsBackToTheChecks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  // The log belongs to root; the run is another user's, allowed to rename
  // and unlink in the folder but not to lease the file.
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  ASSERT_EQ(chmod(dir.file("CAIRN.LOG").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.file("AREAS.BBS").c_str(), 0644), 0);
  BinaryResult r = run_binary_as(65534, dir.path, {"CAIRN.LOG", "-k"});
  ASSERT_NE(r.status, 126) << "no switch of user";
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("deleting log file cairn.log\n"), std::string::npos) << r.output;
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
}

TEST_F(DeletionTest, ALogHiddenByAKilledRunIsPutBack) {
  std::string hidden = ".cairnlog-deleting-" + std::to_string(dead_pid()) + "-CAIRN.LOG";
  ASSERT_EQ(rename(dir.file("CAIRN.LOG").c_str(), dir.file(hidden).c_str()), 0);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("reading log file cairn.log ("), std::string::npos) << r.output;
  EXPECT_FALSE(file_exists(dir.file(hidden)));

  // A new log took the name meanwhile: the old one is kept beside it.
  ASSERT_EQ(rename(dir.file("CAIRN.LOG").c_str(), dir.file(hidden).c_str()), 0);
  write_file(dir.file("CAIRN.LOG"), kLog);
  r = run_binary(dir.path, {"CAIRN.LOG"});
  EXPECT_NE(r.output.find("log file cairn.log changed while being deleted, kept as "
                          "cairn.log.unread-1\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(read_file(dir.file("CAIRN.LOG.unread-1")), kLog);
  // A hidden log of a run still alive is left to it.
  std::string live = ".cairnlog-deleting-" + std::to_string(getpid()) + "-CAIRN.LOG";
  write_file(dir.file(live), kLog);
  run_binary(dir.path, {"CAIRN.LOG"});
  EXPECT_TRUE(file_exists(dir.file(live)));
}
