// Log file arguments that are no logs (history files, the run's own
// outputs), outputs that are history files and history files that are no
// files: refused before anything is read, written or deleted. Each case
// runs the real binary.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "test_support.h"

static const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

static const char kHistoryFile[] =
    " is a history file, not a log (-i and -l take their file name without a space)\n";
static const char kOutput[] = " is an output of this run, not a log\n";
static const char kNotAnOutput[] = " is a history file, not an output of this run\n";

// Every entry of a folder and its folders with its content (links as their
// targets' names, folders as a mark).
static std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

static std::map<std::string, std::string> folder_state(const std::string& dir) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink())
      state[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      state[name] = read_file(entry.path().string());
    else
      state[name] = "(not a file)";
  }
  return state;
}

struct LogRefusalsTest : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override {
    write_file(dir.file("CAIRN.LOG"), kLog);
    ScopedTempDir scratch;
    write_file(scratch.file("CAIRN.LOG"), kLog);
    ASSERT_EQ(run_binary(scratch.path, {"CAIRN.LOG", "-lHIST.DAT", "-rx"}).status, 0);
    std::string history = read_file(scratch.file("HIST.DAT"));
    write_file(dir.file("HIST.DAT"), history);
    write_file(dir.file("OLD.DAT"), history);
    write_file(dir.file("EMPTY.DAT"), "");
    write_file(dir.file("OLD.LOG"), "the report of the night before\n");
    ASSERT_EQ(run_shell(dir.path, "gzip -k OLD.DAT && mv OLD.DAT.gz OLD.LOG.GZ").status, 0);
    ASSERT_EQ(symlink("EMPTY.DAT", dir.file("LINK.LOG").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("FIFO.DAT").c_str(), 0644), 0);
  }
};

TEST_F(LogRefusalsTest, MisplacedHistoryFilesAndOutputsAreRefusedBeforeAnythingHappens) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // standard error
  } cases[] = {
      // A space after -l or -i makes the history file a log file argument;
      // its first record gives it away.
      {{"CAIRN.LOG", "-l", "HIST.DAT", "-k"}, "cairnlog: hist.dat" + std::string(kHistoryFile)},
      {{"-i", "OLD.DAT", "-k"}, "cairnlog: old.dat" + std::string(kHistoryFile)},
      {{"CAIRN.LOG", "OLD.LOG.GZ", "-l", "-k"}, "cairnlog: old.log.gz" + std::string(kHistoryFile)},
      // The files of -l and -i by identity, even empty, also through a link.
      {{"CAIRN.LOG", "EMPTY.DAT", "-lEMPTY.DAT", "-k"},
       "cairnlog: empty.dat" + std::string(kHistoryFile)},
      {{"CAIRN.LOG", "LINK.LOG", "-lempty.dat", "-k"}, "cairnlog: link.log" + std::string(kHistoryFile)},
      {{"CAIRN.LOG", "LINK.LOG", "-i*.DAT", "-k"}, "cairnlog: link.log" + std::string(kHistoryFile)},
      // Files the run would write.
      {{"*.LOG", "-oOLD.LOG", "-k"}, "cairnlog: old.log" + std::string(kOutput)},
      {{"CAIRN.LOG", "OLD.LOG", "--json", "OLD.LOG", "-k"}, "cairnlog: old.log" + std::string(kOutput)},
      {{"CAIRN.LOG", "OLD.LOG", "--html=old.log", "-k"}, "cairnlog: old.log" + std::string(kOutput)},
      {{"CAIRN.LOG", "OLD.LOG", "--unparsed", "OLD.LOG", "-k"}, "cairnlog: old.log" + std::string(kOutput)},
      {{"CAIRN.LOG", "OLD.LOG", "-mMSGS", "--echotoss", "OLD.LOG", "--area", "STATS", "-k"},
       "cairnlog: old.log" + std::string(kOutput)},
      {{"CAIRN.LOG", "CSV/DAYS.CSV", "--csv", "CSV", "-k"}, "cairnlog: csv/days.csv" + std::string(kOutput)},
      // Outputs that are history files: the night's block would be appended
      // and then replaced by the report (or the history read and then
      // replaced), an -o meant as -l or a name given twice.
      {{"CAIRN.LOG", "-lHIST.DAT", "-ohist.dat", "-k"}, "cairnlog: hist.dat" + std::string(kNotAnOutput)},
      {{"CAIRN.LOG", "-l", "-oCAIRNLOG.DAT", "-k"}, "cairnlog: cairnlog.dat" + std::string(kNotAnOutput)},
      {{"-iOLD.DAT", "--json", "OLD.DAT"}, "cairnlog: old.dat" + std::string(kNotAnOutput)},
      {{"CAIRN.LOG", "-lEMPTY.DAT", "--html", "LINK.LOG"}, "cairnlog: link.log" + std::string(kNotAnOutput)},
      {{"CAIRN.LOG", "-i*.DAT", "--unparsed", "OLD.DAT"}, "cairnlog: old.dat" + std::string(kNotAnOutput)},
      {{"CAIRN.LOG", "-lHIST.DAT", "-mMSGS", "--echomail", "1:1/1", "--echotoss", "HIST.DAT", "--area",
        "STATS"},
       "cairnlog: hist.dat" + std::string(kNotAnOutput)},
      // History files that are no files: a pipe would hang the run.
      {{"CAIRN.LOG", "-l/dev/full", "-k"}, "cairnlog: history file /dev/full is not a regular file\n"},
      {{"CAIRN.LOG", "-lFIFO.DAT", "-k"}, "cairnlog: history file fifo.dat is not a regular file\n"},
      {{"-iFIFO.DAT", "-k"}, "cairnlog: history file fifo.dat is not a regular file\n"},
  };
  mkdir(dir.file("CSV").c_str(), 0755);
  write_file(dir.file("CSV/days.csv"), "day\r\n");
  std::map<std::string, std::string> before = folder_state(dir.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    BinaryResult r = run_binary(dir.path, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, c.error);
    // The banner and nothing else.
    EXPECT_EQ(split_lines(r.output).size(), 2u) << r.output;
    EXPECT_EQ(folder_state(dir.path), before);
  }
  // Quiet, the refusal is the only line.
  BinaryResult quiet = run_binary(dir.path, {"--quiet", "CAIRN.LOG", "-l", "HIST.DAT", "-k"});
  EXPECT_EQ(quiet.status, 2);
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(quiet.errors, "cairnlog: hist.dat" + std::string(kHistoryFile));
}

TEST_F(LogRefusalsTest, WhatOnlyLooksLikeOneIsRead) {
  // A log whose first line begins with a zero, an output that does not exist
  // yet, an output on standard output, -i alone (no log is read), and an
  // output that a pattern of -i matches but holds no history.
  write_file(dir.file("ZERO.LOG"), std::string("0 lines\r\n") + kLog);
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"ZERO.LOG", "-k"}},
      {{"CAIRN.LOG", "-oNEW.LOG", "--json", "-"}},
      {{"-iHIST.DAT", "-oI.RPT"}},
      {{"-i*.DAT", "-oEMPTY.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    BinaryResult r = run_binary(dir.path, c.args);
    EXPECT_EQ(r.status, 0) << r.errors;
  }
  EXPECT_FALSE(file_exists(dir.file("ZERO.LOG")));
  EXPECT_TRUE(file_exists(dir.file("NEW.LOG")));
  EXPECT_TRUE(file_exists(dir.file("I.RPT")));
  EXPECT_NE(read_file(dir.file("EMPTY.DAT")), "");
}
