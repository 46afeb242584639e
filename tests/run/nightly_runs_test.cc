// The nightly job over weeks of runs: every log line counted once in the
// history whatever happens between the runs (logs that grow, are rotated or
// replaced, runs that overlap, blocks cut short). Each case runs the real
// binary; the judge is the -i report over the history.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

static std::string week_log() {
  return read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/examples/CAIRN.LOG");
}

// The first `lines` lines of a text (line ends included).
static std::string first_lines(const std::string& text, int lines) {
  size_t at = 0;
  for (int i = 0; i < lines && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

static std::string ascii_lower_text(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

static bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The network, duplicate and traffic reports over everything in the history.
static std::string history_report(const std::string& dir) {
  BinaryResult r = run_binary(dir, {"-i", "-rndt", "-oHIST.RPT"});
  EXPECT_EQ(r.status, 0) << r.output;
  return read_file(dir + "/HIST.RPT");
}

// Waits until process `pid` sleeps reading a pipe (its standard input),
// as far as /proc tells; at most a few seconds.
static void wait_until_reading_pipe(pid_t pid) {
  std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
  for (int i = 0; i < 500; ++i) {
    if (!file_exists(wchan)) {
      usleep(1000 * 1000);
      return;
    }
    if (contains(read_file(wchan), "pipe")) return;
    usleep(10 * 1000);
  }
}

// Starts the binary in `dir` with standard input from a pipe whose write
// end is returned in `feed`, and standard output into `output` (a file).
static pid_t start_waiting_run(const std::string& dir, const std::string& output, int& feed,
                               std::vector<std::string> args = {"CAIRN.LOG", "-", "-l", "-k",
                                                                "-rx"}) {
  std::vector<char*> argv = {const_cast<char*>(CAIRNLOG_BINARY)};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int input[2];
  if (pipe(input) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execv(CAIRNLOG_BINARY, argv.data());
    _exit(127);
  }
  close(input[0]);
  feed = input[1];
  wait_until_reading_pipe(pid);
  return pid;
}

static int exit_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct NightlyRunsTest : ::testing::Test {
  ScopedTempDir dir;
  std::string once;  // the history report of one run over the whole week
  void SetUp() override {
    ScopedTempDir whole;
    write_file(whole.file("CAIRN.LOG"), week_log());
    ASSERT_EQ(run_binary(whole.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
    once = history_report(whole.path);
  }
  BinaryResult nightly(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"CAIRN.LOG", "-l", "-k", "-rx"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_binary(dir.path, args);
  }
};

TEST_F(NightlyRunsTest, ALogThatGrewIsCountedFromWhereTheLastRunStopped) {
  std::string log = week_log();
  std::string line_160 = first_lines(log, 160);
  struct Cut {
    const char* what;
    std::string first;
  } cuts[] = {
      {"after the first line", first_lines(log, 1)},
      {"in the middle of a day", first_lines(log, 120)},
      {"between two days", first_lines(log, 200)},
      {"before the last line", first_lines(log, 345)},
      // The processor had not yet ended its last line: that line waits for
      // the next run, which counts it whole.
      {"a last line without its line end", line_160.substr(0, line_160.size() - 2)},
      {"inside a word", first_lines(log, 120) + first_lines(log, 121).substr(first_lines(log, 120).size(), 17)},
  };
  for (const char* threads : {"--threads=1", "--threads=4"}) {
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(std::string(cut.what) + " " + threads);
      std::vector<std::string> args = {"CAIRN.LOG", "-l", "-rx", threads, "--chunk-size=1"};
      size_t counted = cut.first.rfind('\n') + 1;
      ScopedTempDir night;
      write_file(night.file("CAIRN.LOG"), cut.first);
      BinaryResult first = run_binary(night.path, args);
      ASSERT_EQ(first.status, 0);
      EXPECT_EQ(contains(first.output, "  " + std::to_string(cut.first.size() - counted) +
                                           " bytes after the last line end left for the next run\n"),
                counted < cut.first.size())
          << first.output;
      write_file(night.file("CAIRN.LOG"), log);
      BinaryResult r = run_binary(night.path, args);
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(contains(r.output, "  " + std::to_string(counted) +
                                         " bytes counted by an earlier run, skipped\n"))
          << r.output;
      // The same command again adds nothing.
      BinaryResult again = run_binary(night.path, args);
      EXPECT_TRUE(contains(again.output, "  " + std::to_string(log.size()) +
                                             " bytes counted by an earlier run, skipped\n"));
      EXPECT_EQ(history_report(night.path), once);
    }
  }
}

TEST_F(NightlyRunsTest, AResumedLogAddsNoDayItDoesNotCount) {
  // The log grew by whole days since the last run, which stopped at the end
  // of the first: the day it stopped in comes back only with a line of its own.
  std::string log = week_log();
  size_t next_day = log.find("B 01-18-1994");
  ASSERT_NE(next_day, std::string::npos);
  for (const char* threads : {"--threads=1", "--threads=4"}) {
    SCOPED_TRACE(threads);
    std::vector<std::string> args = {"CAIRN.LOG", "-l", "-rndt", "-oNIGHT.RPT", threads,
                                     "--chunk-size=1"};
    ScopedTempDir night, alone;
    write_file(night.file("CAIRN.LOG"), log.substr(0, next_day));
    ASSERT_EQ(run_binary(night.path, args).status, 0);
    write_file(night.file("CAIRN.LOG"), log);
    BinaryResult r = run_binary(night.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(contains(r.output, "processing 01-17-1994")) << r.output;
    EXPECT_TRUE(contains(r.output, "  processing 01-18-1994\n")) << r.output;
    write_file(alone.file("CAIRN.LOG"), log.substr(next_day));
    ASSERT_EQ(run_binary(alone.path, {"CAIRN.LOG", "-rndt", "-oNIGHT.RPT", threads}).status, 0);
    EXPECT_EQ(read_file(night.file("NIGHT.RPT")), read_file(alone.file("NIGHT.RPT")));
  }
}

TEST_F(NightlyRunsTest, OnlyTheLastLineOfALogBeingWrittenWaitsForTheNextRun) {
  const std::string done = first_lines(week_log(), 6);
  const std::string last = "+ EchoMail: LAST_AREA 7";  // no line end yet
  const std::string left = "  " + std::to_string(last.size()) +
                           " bytes after the last line end left for the next run\n";
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    int age;  // seconds since the log was last written
    std::vector<std::string> args;
    bool waits;
  } cases[] = {
      {"being written", "CAIRN.LOG", done + last, 0, {"-l"}, true},
      {"being written, on four threads", "CAIRN.LOG", done + last, 0,
       {"-l", "--threads=4", "--chunk-size=1"}, true},
      {"written a minute ago", "CAIRN.LOG", done + last, 61, {"-l"}, false},
      {"ended by a Ctrl-Z", "CAIRN.LOG", done + last + "\x1a", 0, {"-l"}, false},
      {"without -l", "CAIRN.LOG", done + last, 0, {}, false},
      {"compressed", "CAIRN.LOG.GZ", done + last, 0, {"-l"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir night;
    write_file(night.file("CAIRN.LOG"), c.text);
    if (c.name != "CAIRN.LOG") {
      ASSERT_EQ(run_shell(night.path, "gzip CAIRN.LOG && mv CAIRN.LOG.gz " + c.name).status, 0);
    }
    age_file(night.file(c.name), c.age);
    std::vector<std::string> args = {c.name, "-k", "-rt", "-oR.RPT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    BinaryResult r = run_binary(night.path, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(contains(r.output, left), c.waits) << r.output;
    EXPECT_EQ(contains(read_file(night.file("R.RPT")), "LAST_AREA"), !c.waits);
    std::string kept = "log file " + ascii_lower_text(c.name) + " ends inside a line, kept\n";
    EXPECT_EQ(contains(r.output, kept), c.waits);
    EXPECT_EQ(file_exists(night.file(c.name)), c.waits);
  }

  // Kept, then ended: the next run counts the line whole, and -k deletes.
  write_file(dir.file("CAIRN.LOG"), done + last);
  ASSERT_TRUE(contains(nightly().output, "log file cairn.log ends inside a line, kept\n"));
  write_file(dir.file("CAIRN.LOG"), done + last + "\r\n");
  BinaryResult r = nightly();
  EXPECT_TRUE(contains(r.output, "  " + std::to_string(done.size()) +
                                     " bytes counted by an earlier run, skipped\n"));
  EXPECT_TRUE(contains(r.output, "deleting log file cairn.log\n")) << r.output;
  ScopedTempDir whole;
  write_file(whole.file("CAIRN.LOG"), done + last + "\r\n");
  ASSERT_EQ(run_binary(whole.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  EXPECT_EQ(history_report(dir.path), history_report(whole.path));
}

TEST_F(NightlyRunsTest, LogsAreKnownByTheirContentNotTheirName) {
  std::string log = week_log();
  // Cut before a run begin line, so the rest needs no context of the cut.
  std::string monday = first_lines(log, 105);
  write_file(dir.file("CAIRN.LOG"), monday);
  ASSERT_EQ(nightly().status, 0);
  // Rotated: the counted log comes back under another name beside the new
  // one. Only the new lines count.
  write_file(dir.file("CAIRN.001"), monday);
  write_file(dir.file("CAIRN.LOG"), log.substr(monday.size()));
  BinaryResult r = run_binary(dir.path, {"CAIRN.*", "-l", "-rx"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "reading log file cairn.001 (" + std::to_string(monday.size()) +
                                     " bytes)\n  " + std::to_string(monday.size()) +
                                     " bytes counted by an earlier run, skipped\n"))
      << r.output;
  EXPECT_EQ(history_report(dir.path), once);

  // Rotated and compressed: known by its text.
  ScopedTempDir packed;
  write_file(packed.file("CAIRN.LOG"), monday);
  ASSERT_EQ(run_binary(packed.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  ASSERT_EQ(run_shell(packed.path, "gzip -c CAIRN.LOG >CAIRN.001.gz").status, 0);
  write_file(packed.file("CAIRN.LOG"), log.substr(monday.size()));
  r = run_binary(packed.path, {"CAIRN.*", "-l", "-rx", "-k"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "  " + std::to_string(monday.size()) +
                                     " bytes counted by an earlier run, skipped\n"))
      << r.output;
  EXPECT_TRUE(contains(r.output, "deleting log file cairn.001.gz\n"));
  EXPECT_EQ(history_report(packed.path), once);

  // Replaced by a log of other content: counted whole.
  ScopedTempDir other;
  std::string before = first_lines(log, 96);
  write_file(other.file("CAIRN.LOG"), before);
  ASSERT_EQ(run_binary(other.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  write_file(other.file("CAIRN.LOG"), log.substr(before.size()));
  r = run_binary(other.path, {"CAIRN.LOG", "-l", "-rx"});
  EXPECT_FALSE(contains(r.output, "counted by an earlier run")) << r.output;
  EXPECT_EQ(history_report(other.path), once);
}

TEST_F(NightlyRunsTest, ACutBlockIsIgnoredByTheReaderAndRemovedByTheNextAppend) {
  std::string log = week_log();
  write_file(dir.file("CAIRN.LOG"), log);
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  std::string whole = read_file(dir.file("CAIRNLOG.DAT"));
  // A run killed inside its append left the first half of its blocks (one
  // for each day of the week): none of them counts.
  std::string cut = whole + whole.substr(0, whole.size() / 2);
  cut.resize(cut.rfind('\n') + 1);
  write_file(dir.file("CAIRNLOG.DAT"), cut);

  BinaryResult r = run_binary(dir.path, {"-i", "-rndt", "-oHIST.RPT"});
  EXPECT_TRUE(contains(r.output, "history block of 2"));
  EXPECT_TRUE(contains(r.output, " in cairnlog.dat is incomplete, ignored\n")) << r.output;
  EXPECT_EQ(r.output.find("incomplete"), r.output.rfind("incomplete")) << r.output;  // once
  EXPECT_EQ(read_file(dir.file("HIST.RPT")), once);

  // The next append cuts it off, the empty line before it too, under the
  // lock and before it writes.
  write_file(dir.file("CAIRN.LOG"), "");
  r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx"});
  EXPECT_EQ(r.status, 0);
  size_t removing = r.output.find("removing incomplete history block of 2");
  ASSERT_NE(removing, std::string::npos) << r.output;
  EXPECT_TRUE(contains(r.output, " from cairnlog.dat\nwriting to history file (cairnlog.dat)\n"));
  std::string now = read_file(dir.file("CAIRNLOG.DAT"));
  EXPECT_EQ(now.substr(0, whole.size()), whole);
  EXPECT_EQ(now.substr(whole.size(), 6), "\n0,1,2");
  EXPECT_EQ(history_report(dir.path), once);
}

TEST_F(NightlyRunsTest, OfTwoOverlappingRunsOnlyOneCounts) {
  std::string log = week_log();
  write_file(dir.file("CAIRN.LOG"), log);
  // The slow run reads the positions and the log, then waits on its
  // standard input, a second log, while the quick run does the whole job.
  ScopedTempDir logs;
  int feed = -1;
  mkdir(dir.file("MSGS").c_str(), 0755);
  pid_t slow = start_waiting_run(dir.path, logs.file("slow.txt"), feed,
                                 {"CAIRN.LOG", "-", "-l", "-k", "-rt", "-mMSGS"});
  ASSERT_GT(slow, 0);
  BinaryResult quick = run_binary(dir.path, {"CAIRN.LOG", "-l", "-k", "-rt", "-mMSGS"});
  EXPECT_EQ(quick.status, 0) << quick.output;
  write_file(dir.file("CAIRN.LOG"), log);  // as if the quick run had kept it
  close(feed);
  EXPECT_EQ(exit_status(slow), 1);
  std::string slow_out = read_file(logs.file("slow.txt"));
  EXPECT_TRUE(contains(slow_out,
                       "history file cairnlog.dat was appended by another run, block not written\n"
                       "log files not deleted: output incomplete\n"))
      << slow_out;
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  EXPECT_EQ(history_report(dir.path), once);
  // One series is posted, the quick run's: the refused run publishes none.
  EXPECT_EQ(run_shell(dir.file("MSGS"), "ls -A").output, "2.msg\nERR\n");
  EXPECT_EQ(slow_out.find("writing message part"), std::string::npos) << slow_out;
}

TEST_F(NightlyRunsTest, DeletionKeepsWhatThisRunDidNotCount) {
  // A log that grew while the run was reading another one: kept, and the
  // next night counts exactly what was added.
  std::string log = week_log();
  std::string first = first_lines(log, 200);
  write_file(dir.file("CAIRN.LOG"), first);
  ScopedTempDir logs;
  int feed = -1;
  pid_t run = start_waiting_run(dir.path, logs.file("out.txt"), feed);
  ASSERT_GT(run, 0);
  write_file(dir.file("CAIRN.LOG"), log);  // the processor appends meanwhile
  close(feed);
  EXPECT_EQ(exit_status(run), 0);
  EXPECT_TRUE(contains(read_file(logs.file("out.txt")),
                       "log file cairn.log changed while processing, not deleted\n"));
  ASSERT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  BinaryResult r = nightly();
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "  " + std::to_string(first.size()) +
                                     " bytes counted by an earlier run, skipped\n"));
  EXPECT_TRUE(contains(r.output, "deleting log file cairn.log\n"));
  EXPECT_EQ(history_report(dir.path), once);
}

TEST_F(NightlyRunsTest, ReadingAndAppendingOneHistoryFileIsRefused) {
  write_file(dir.file("CAIRN.LOG"), week_log());
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  ASSERT_EQ(symlink("CAIRNLOG.DAT", dir.file("LINK.DAT").c_str()), 0);
  std::string before = read_file(dir.file("CAIRNLOG.DAT"));
  for (std::vector<std::string> args : {std::vector<std::string>{"-i", "-l", "-k"},
                                        {"CAIRN.LOG", "-i*.DAT", "-lLINK.DAT", "-k"}}) {
    BinaryResult r = run_binary(dir.path, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "\n\nhistory file ")) << r.output;
    EXPECT_TRUE(contains(r.output, " is both read (-i) and appended (-l), refused\n"));
    EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), before);
    EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
    EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
  }
}

TEST_F(NightlyRunsTest, StandardInputIsKnownByItsTextLikeAFile) {
  // Given twice: counted once.
  std::string log = week_log();
  std::vector<std::string> args = {"-", "-l", "-rx"};
  ASSERT_EQ(run_binary_with_input(dir.path, args, log).status, 0);
  BinaryResult again = run_binary_with_input(dir.path, args, log);
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(contains(again.output, "reading log file (standard input)\n  " +
                                         std::to_string(log.size()) +
                                         " bytes counted by an earlier run, skipped\n"))
      << again.output;
  EXPECT_EQ(history_report(dir.path), once);

  // Grown: counted from where the last run stopped, on several threads too.
  ScopedTempDir grown;
  std::string monday = first_lines(log, 105);
  ASSERT_EQ(run_binary_with_input(grown.path, args, monday).status, 0);
  BinaryResult rest = run_binary_with_input(grown.path, {"-", "-l", "-rx", "--threads=4",
                                                         "--chunk-size=1"}, log);
  EXPECT_TRUE(contains(rest.output, "  " + std::to_string(monday.size()) +
                                        " bytes counted by an earlier run, skipped\n"))
      << rest.output;
  EXPECT_EQ(history_report(grown.path), once);

  // Another run appends meanwhile what has nothing in common with it: the
  // copy is what it is compared with, and the block is written.
  ScopedTempDir overlap;
  write_file(overlap.file("CAIRN.LOG"), monday);
  write_file(overlap.file("OTHER.LOG"), log.substr(monday.size()));
  ScopedTempDir logs;
  int feed = -1;
  pid_t slow = start_waiting_run(overlap.path, logs.file("slow.txt"), feed, {"-", "-l", "-rx"});
  ASSERT_GT(slow, 0);
  ASSERT_EQ(run_binary(overlap.path, {"OTHER.LOG", "-l", "-rx"}).status, 0);
  ASSERT_EQ(write(feed, monday.data(), monday.size()), static_cast<ssize_t>(monday.size()));
  close(feed);
  EXPECT_EQ(exit_status(slow), 0) << read_file(logs.file("slow.txt"));
  // The blocks in the order they were appended, one after the other.
  ScopedTempDir in_turn;
  write_file(in_turn.file("OTHER.LOG"), log.substr(monday.size()));
  ASSERT_EQ(run_binary(in_turn.path, {"OTHER.LOG", "-l", "-rx"}).status, 0);
  ASSERT_EQ(run_binary_with_input(in_turn.path, args, monday).status, 0);
  EXPECT_EQ(history_report(overlap.path), history_report(in_turn.path));
}

TEST_F(NightlyRunsTest, ACopyOfStandardInputThatCannotBeMadeEndsTheRunAndAppendsNothing) {
  std::string log = week_log();
  write_file(dir.file("CAIRN.LOG"), log);
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-l", "-rx"}).status, 0);
  std::string history = read_file(dir.file("CAIRNLOG.DAT"));
  struct Case {
    const char* what;
    std::string script;
    std::string reason;
  } cases[] = {
      {"no such folder", "TMPDIR=$PWD/GONE $CAIRNLOG - -l <CAIRN.LOG",
       "cannot copy standard input into " + dir.path + "/GONE: No such file or directory\n"},
      {"a file size limit", "trap '' XFSZ; ulimit -f 4; $CAIRNLOG - -l <CAIRN.LOG",
       "cannot copy standard input into /tmp: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryResult r = run_shell(dir.path, c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "reading log file (standard input)\n" + c.reason)) << r.output;
    EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), history);
    EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
  }
  // A full disk, where a small one can be mounted.
  SmallDisk disk;
  if (!disk.mount_at(dir.file("FULL"), 4096)) return;
  BinaryResult r = run_shell(dir.path, "TMPDIR=FULL $CAIRNLOG - -l <CAIRN.LOG");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "cannot copy standard input into FULL: No space left on device\n"))
      << r.output;
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), history);
}
