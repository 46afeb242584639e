// The console for cron and for pipes, through the real binary: --quiet keeps
// only what needs attention, on standard error with the program's name, and
// -o- gives standard output to the report.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kExamples = std::string(CAIRNLOG_SOURCE_DIR) + "/examples";

// The example files are copied into a temporary folder because the runs write their reports beside
// them and some ask for the logs to be deleted.
struct ConsoleModesTest : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override {
    write_file(dir.file("CAIRN.LOG"), read_file(kExamples + "/CAIRN.LOG"));
    write_file(dir.file("AREAS.BBS"), read_file(kExamples + "/AREAS.BBS"));
  }
};

// The cases run in order in one folder. The one with -k must leave CAIRN.LOG in place, since its
// report could not be written and a later case names the log again.
TEST_F(ConsoleModesTest, AQuietRunPrintsOnlyWhatNeedsAttention) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } cases[] = {
      // Everything a nightly job does, successfully: nothing at all.
      {{"--quiet", "CAIRN.LOG", "-l", "-mMSGS", "-o", "-ra", "-q"}, 0, ""},
      {{"--quiet", "-aNOPE.BBS", "-rr"}, 0,
       "cairnlog: no filename matching (nope.bbs)\n"
       "cairnlog: using only 12 areas identified in cairn.log\n"},
      {{"CAIRN.LOG", "--quiet", "-k", "-o/dev/full"}, 1,
       "cairnlog: cannot write /DEV/FULL: No space left on device\n"
       "cairnlog: log files not deleted: output incomplete\n"},
      {{"NONE.LOG", "--quiet"}, 1, "cairnlog: unable to locate file matching (NONE.LOG)\n"},
      {{"--quiet", "-mNOWHERE/MSGS"}, 1, "cairnlog: cannot write NOWHERE/MSGS/: No such file or directory\n"},
      // A mistyped report letter fails the job rather than passing for a run.
      {{"--quiet", "CAIRN.LOG", "-rq"}, 2,
       "cairnlog: Report selection must be D|N|R|T|Z|A|X\n"
       "cairnlog: Usage: CAIRNLOG [logfile] [-switches ...]\n"
       "cairnlog: or: CAIRNLOG HELP  for more help\n"},
  };
  // Has to exist before the first case writes its messages; the case with NOWHERE shows that a
  // missing folder fails the run.
  mkdir(dir.file("MSGS").c_str(), 0755);
  for (const Case& c : cases) {
    // Every case needs at least two arguments for this index.
    SCOPED_TRACE(c.args[1]);
    BinaryResult r = run_binary(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, c.errors);
  }
  // The first case printed nothing, so the history file and the message prove that it did its
  // work.
  EXPECT_TRUE(file_exists(dir.file("CAIRNLOG.DAT")));
  EXPECT_TRUE(file_exists(dir.file("MSGS/2.msg")));
  // The help text, asked for, is shown as it always is.
  EXPECT_EQ(run_binary(dir.path, {"--quiet", "-h"}).output.substr(0, 6), "Usage:");
}

TEST_F(ConsoleModesTest, TheReportGoesToStandardOutputAndTheConsoleToStandardError) {
  // An ordinary run supplies both the report and the console text that the runs below must
  // reproduce on swapped streams.
  BinaryResult plain = run_binary(dir.path, {"CAIRN.LOG"});
  std::string report = read_file(dir.file("CAIRNLOG.RPT"));
  std::string console = plain.output;
  // 38 is the length of the text being replaced. If that text were missing, replace() would throw,
  // because find() returns npos.
  console.replace(console.find("generating report to file CAIRNLOG.RPT"), 38,
                  "generating report to standard output");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"CAIRN.LOG", "-o-"}, {"CAIRN.LOG", "-oOTHER", "-o", "-"}}) {
    SCOPED_TRACE(args[1]);
    BinaryResult r = run_binary(dir.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, report);
    EXPECT_EQ(r.errors, console);
  }
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-o-", "--quiet"});
  EXPECT_EQ(r.output, report);
  EXPECT_EQ(r.errors, "");
  // The last -o decides.
  r = run_binary(dir.path, {"CAIRN.LOG", "-o-", "-oOTHER.RPT"});
  EXPECT_EQ(r.output.substr(0, 12), "CAIRNLog v1.");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(read_file(dir.file("OTHER.RPT")), report);
  // A "-" after -o must never be taken for a file name.
  EXPECT_FALSE(file_exists(dir.file("-")));
}

TEST_F(ConsoleModesTest, AReportLostOnStandardOutputFailsTheRunAndKeepsTheLogs) {
  // Every write to /dev/full fails for lack of space. The shell sends standard output there and
  // keeps the console in a file.
  std::string command = "cd '" + dir.path + "' && '" + CAIRNLOG_BINARY +
                        "' CAIRN.LOG -o- -k </dev/null >/dev/full 2>console.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string console = read_file(dir.file("console.txt"));
  // Without --quiet the lines carry no program name in front.
  EXPECT_NE(console.find("error writing report to standard output\n"
                         "log files not deleted: output incomplete\n"),
            std::string::npos);
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
}

}  // namespace
