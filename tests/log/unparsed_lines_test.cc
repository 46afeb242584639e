// --unparsed through the real binary: which lines are listed, how, and that
// the list is written whole or reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// One line of the test log and whether --unparsed must list it. A line is listed when it was not
// understood, which is not the same as having counted nothing: blank lines stay out of the list.
struct LineCase {
  const char* line;
  bool listed;
};

// In log order; the first line comes before any day exists.
const LineCase kLines[] = {
    {"+ EchoMail: SYSOP_CHAT 1 (Sent=2) (Dupes=0)", true},
    {"B 01-17-1994 21:30:05 begin", false},
    {"", false},
    {"   ", false},
    {"Z a line of no known kind", true},
    {"@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99", false},
    {"@ 01ab23cd.PKT S=?b", false},  // counted for the local node
    {"@ a packet line without its name", true},
    {"& 0000fe01.MO0; 921 bytes", false},
    {"& a bundle line without its size", true},
    {"+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)", false},
    {"+ EchoMail: SYSOP_CHAT", true},
    {"+ Other: SYSOP_CHAT 3", true},
    {"* Totals (EMail=12) (Sent=24) (Dupes=1)", false},
    {"* Totals (EMail=12)", true},
    {"# Netmail tossed. 3", false},
    {"# Netmail tossed", true},
    {"% PACK: Sent netmail. 1", false},
    {"% PACK: Received. 1", true},
    {"E 01-17-1994 21:34:12 end (247 sec)", false},
};

// Writes one log and builds the list expected from it side by side, so a row added to kLines needs
// no second table. The line numbers written out by hand, 21, 22 and 24, do depend on its 20 rows.
struct UnparsedTest : ::testing::Test {
  ScopedTempDir dir;
  std::string expected;  // the list the log gives
  long long listed = 0;
  void SetUp() override {
    std::string log;
    // Counts all lines from 1, blank and understood ones too, as the list gives positions in the
    // file.
    long long number = 0;
    for (const LineCase& c : kLines) {
      log += std::string(c.line) + "\r\n";
      ++number;
      if (c.listed) {
        expected += "cairn.log:" + std::to_string(number) + ": " + c.line + "\n";
        ++listed;
      }
    }
    // A line longer than a piece is numbered as one line of the file.
    std::string long_line = "Z " + std::string(3000, 'x');
    // The long line has 2 + 3000 = 3002 characters and is listed in two pieces of 2046 and 956,
    // both under number 21. Two lines of the file thus add 3 to `listed`.
    log += long_line + "\r\n" + "Z after it\r\n";
    expected += "cairn.log:21: " + long_line.substr(0, 2046) + "\n";
    expected += "cairn.log:21: " + long_line.substr(2046) + "\n";
    expected += "cairn.log:22: Z after it\n";
    listed += 3;
    write_file(dir.file("CAIRN.LOG"), log);
    write_file(dir.file("AREAS.BBS"), "system\r\nP SYSOP_CHAT 1:2/3\r\n");
  }
};

// The option takes its file as the next argument or after "=", before or after the log name. Both
// runs write the same file, so the exact comparison also shows that a list is replaced and not
// appended to.
TEST_F(UnparsedTest, ListsEveryLineThatCountedNothing) {
  write_file(dir.file("LIST.TXT"), "an older list, replaced whole\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"CAIRN.LOG", "--unparsed", "LIST.TXT"},
        {"--unparsed=LIST.TXT", "CAIRN.LOG"}}) {
    SCOPED_TRACE(args[0]);
    BinaryResult r = run_binary(dir.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("LIST.TXT")), expected);
    std::string closing = std::to_string(listed) + " log lines not understood, listed in LIST.TXT\n";
    EXPECT_NE(r.output.find("  processing 01-17-1994\n" + closing), std::string::npos);
  }
  // Quiet, the closing line is a warning of its own.
  BinaryResult r = run_binary(dir.path, {"--quiet", "--unparsed", "LIST.TXT"});
  // No log is named in this run; the one in the directory is found all the same.
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "cairnlog: " + std::to_string(listed) +
                          " log lines not understood, listed in LIST.TXT\n");
  // A clean log gives an empty list and no word in a quiet run.
  write_file(dir.file("CLEAN.LOG"), "B 01-17-1994 21:30:05 begin\r\n");
  r = run_binary(dir.path, {"CLEAN.LOG", "--quiet", "--unparsed", "LIST.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(read_file(dir.file("LIST.TXT")), "");
}

TEST_F(UnparsedTest, LinesAfterAPartCountedEarlierKeepTheirNumbers) {
  // This first run counts all 22 lines and leaves the record by which the next run skips them.
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  write_file(dir.file("CAIRN.LOG"), read_file(dir.file("CAIRN.LOG")) +
                                        "B 01-18-1994 21:30:05 begin\r\nZ grown\r\n");
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx", "--unparsed", "LIST.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("counted by an earlier run, skipped"), std::string::npos);
  EXPECT_EQ(read_file(dir.file("LIST.TXT")), "cairn.log:24: Z grown\n");
}

TEST_F(UnparsedTest, AListThatCannotBeWrittenFailsTheRunAndKeepsTheLogs) {
  // On Linux /dev/full can be opened but refuses writes, so this covers a failure while writing;
  // the missing directory below covers one while opening.
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-k", "--unparsed", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "cairnlog: cannot write /dev/full: No space left on device\n");
  EXPECT_NE(r.output.find("log files not deleted: output incomplete\n"), std::string::npos);
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  // Takes away the report of the run above, so that the last check shows the second run stopped
  // before writing one.
  std::remove(dir.file("CAIRNLOG.RPT").c_str());
  r = run_binary(dir.path, {"CAIRN.LOG", "--unparsed", "NO/SUCH/DIR/LIST.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cannot open unparsed lines file (NO/SUCH/DIR/LIST.TXT) for output\n"),
            std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
}

}  // namespace
