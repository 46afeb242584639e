// How a run ends when its surroundings fail: a console that cannot be
// written, closed standard descriptors, exhausted memory, a history block
// that was not written, a report file that cannot be completed. Each case
// runs the real binary.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

static const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

static const char kWriteError[] = "cairnlog: write error on standard output\n";

static bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Dot files left in a folder (temporary reports).
static bool has_dot_file(const std::string& dir) {
  BinaryResult r = run_shell(dir, "ls -A | grep '^\\.' || true");
  return !r.output.empty();
}

struct RunOutcomeTest : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override { write_file(dir.file("CAIRN.LOG"), kLog); }
};

TEST_F(RunOutcomeTest, ConsoleWriteErrorsEndWithStatusOneAndALineOnStandardError) {
  struct Case {
    const char* script;
  } cases[] = {
      {"$CAIRNLOG CAIRN.LOG -k >/dev/full"},
      // A closed pipe: the reader is gone before the first line is written.
      {"( sleep 0.2; $CAIRNLOG CAIRN.LOG -k; echo $? >STATUS ) | true; sleep 0.5; exit $(cat STATUS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    write_file(dir.file("CAIRN.LOG"), kLog);
    BinaryResult r = run_shell(dir.path, c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir.file("ERR")), kWriteError);
    // The run itself went on to its end: the report exists and the log,
    // read and counted, was deleted.
    EXPECT_TRUE(file_exists(dir.file("CAIRNLOG.RPT")));
    EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
  }
}

TEST_F(RunOutcomeTest, ClosedStandardDescriptorsNeverBecomeOutputFiles) {
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-oWANT.RPT", "-lWANT.DAT"}).status, 0);
  BinaryResult r = run_shell(dir.path, "$CAIRNLOG CAIRN.LOG -oGOT.RPT -lGOT.DAT <&- >&- 2>&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("GOT.RPT")), read_file(dir.file("WANT.RPT")));
  EXPECT_EQ(read_file(dir.file("GOT.DAT")), read_file(dir.file("WANT.DAT")));
}

TEST_F(RunOutcomeTest, MemoryExhaustionEndsThroughTheFatalPathAndKeepsTheLogs) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  // One address with 60000 long duplicate tags: far more memory than the
  // limit leaves once the program is loaded.
  std::string history = "\n0,1,2026-12-21,CAIRNLog v1.0\n1,01-17-1994,0\n";
  std::string filler(240, 'x');
  for (int line = 0; line < 2000; ++line) {
    history += "2,1:2/3,0,0,0,0,0,0,0,0,0,0";
    for (int i = 0; i < 30; ++i) history += ",T" + std::to_string(line * 30 + i) + filler + ",1";
    history += "\n";
  }
  write_file(dir.file("BIG.DAT"), history);
  write_file(dir.file("CAIRNLOG.RPT"), "old report\n");
  BinaryResult r =
      run_shell(dir.path, "ulimit -v 16000; $CAIRNLOG CAIRN.LOG -iBIG.DAT -k");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(ends_with(r.output, "\nout of memory\n")) << r.output;
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.RPT")), "old report\n");
}

TEST_F(RunOutcomeTest, AHistoryBlockNotWrittenEndsWithStatusOneAlsoWithoutDeletion) {
  // Another process holds the history file's lock.
  BinaryResult r = run_shell(dir.path, "flock CAIRNLOG.DAT $CAIRNLOG CAIRN.LOG -l");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Can't open history file (cairnlog.dat) for write\n"), std::string::npos);
  // Without the commit nothing is published.
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
}

TEST_F(RunOutcomeTest, TheOldReportStaysWhenTheNewOneCannotBeCompleted) {
  struct Case {
    const char* what;
    const char* script;
    const char* console_tail;
  } cases[] = {
      {"a file size limit (a full disk)", "ulimit -f 1; $CAIRNLOG CAIRN.LOG -oOLD.RPT 2>&1",
       "\ncairnlog: cannot write OLD.RPT: File too large\n"},
      {"a fatal error after the report was begun",
       "mkdir -p MSGS && : >MSGS/32766.msg; $CAIRNLOG PAGED.LOG -mMSGS -oOLD.RPT -rn",
       "Could not create message in MSGS/"},
  };
  // Enough addresses for a second message part, which finds no number left.
  std::string paged = "B 01-17-1994 21:30:05 begin\n";
  for (int i = 0; i < 150; ++i)
    paged += "@ p.PKT S=100b D=1:1/1 O=1:2/" + std::to_string(i) + "\n";
  write_file(dir.file("PAGED.LOG"), paged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("OLD.RPT"), "the old report\n");
    BinaryResult r = run_shell(dir.path, c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(c.console_tail), std::string::npos) << r.output;
    EXPECT_EQ(read_file(dir.file("OLD.RPT")), "the old report\n");
    EXPECT_FALSE(has_dot_file(dir.path));
  }
}

TEST_F(RunOutcomeTest, TheReportReplacesItsFileThroughLinksWithThePermissionsItHad) {
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  ASSERT_EQ(symlink("real/R.RPT", dir.file("LINK.RPT").c_str()), 0);
  // A link that leads to nothing yet: the report is made where it leads.
  BinaryResult r = run_shell(dir.path, "umask 027; $CAIRNLOG CAIRN.LOG -oLINK.RPT");
  EXPECT_EQ(r.status, 0);
  struct stat st;
  ASSERT_EQ(lstat(dir.file("real/R.RPT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string first = read_file(dir.file("real/R.RPT"));
  EXPECT_NE(first.find("EchoMail Processing Log of Activity"), std::string::npos);
  // Replaced again: the link still leads to it and its mode is kept.
  ASSERT_EQ(chmod(dir.file("real/R.RPT").c_str(), 0600), 0);
  EXPECT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-oLINK.RPT"}).status, 0);
  ASSERT_EQ(lstat(dir.file("LINK.RPT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(dir.file("real/R.RPT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(read_file(dir.file("real/R.RPT")), first);
  // The permission bits only: a set-user-ID, set-group-ID or sticky old
  // report gives none of them to the new one.
  ASSERT_EQ(chmod(dir.file("real/R.RPT").c_str(), 07755), 0);
  EXPECT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-oLINK.RPT"}).status, 0);
  ASSERT_EQ(stat(dir.file("real/R.RPT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(has_dot_file(dir.path) || has_dot_file(dir.file("real")));
}
