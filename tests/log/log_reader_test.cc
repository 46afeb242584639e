/*
 * Runs the log stage on files in a temporary directory and checks the progress text, the record
 * kept for each log and the handling of a name that matches nothing. The fixtures hold the
 * console, tables and settings; a test changes the settings before calling read() or read_logs(),
 * as input() is built anew at each call. Tables and read logs pile up over several reads in one
 * test.
 */
#include "log/log_reader.h"

#include <gtest/gtest.h>

#include "platform/path.h"
#include "test_support.h"

// What the log stage is handed: the console, the tables it fills, the
// settings and the period.
struct LogStageTest : ::testing::Test {
  ScopedTempDir dir;
  std::string out;
  Console console{stdout, &out};
  StatsStore stats;
  RunSettings settings;
  DaySelection period;
  LogStageInput input() { return LogStageInput{settings, period, {}, 0, false}; }
};

struct LogReaderTest : LogStageTest {
  LogsRead logs;
  // The file is written in lower case and asked for in upper case, so each read also depends on
  // names being found regardless of case.
  void read(const std::string& content) {
    write_file(dir.file("cairn.log"), content);
    std::vector<char> block(4096);
    read_log_file(console, stats, input(), logs, dir.file("CAIRN.LOG"),
                  static_cast<int64_t>(content.size()), block.data(), block.size());
  }
};

TEST_F(LogReaderTest, ProgressAfterEvery351Lines) {
  std::string lines350;
  for (int i = 0; i < 350; ++i) lines350 += "x\r\n";
  read(lines350);
  // The heading has "bytes)", so "bytes (" occurs only in a progress line.
  EXPECT_EQ(out.find("bytes ("), std::string::npos);
  out.clear();
  read(lines350 + "x\r\n");
  std::string path = ascii_lower(dir.file("cairn.log"));
  EXPECT_EQ(out, "\rreading log file " + path + " (1053 bytes)\n" +
                     "  1053 bytes (100%)            \r");
}

TEST_F(LogReaderTest, BareLineFeedsCountOneMoreAndEmptyFileShowsZero) {
  std::string lines;
  for (int i = 0; i < 351; ++i) lines += "x\n";
  read(lines);
  // Each 2-byte line is counted as 3, as if it ended in CR LF: 351 * 3 = 1053 of 702 bytes, or
  // 150%.
  EXPECT_NE(out.find("  1053 bytes (150%)            \r"), std::string::npos);
  out.clear();
  read("");
  EXPECT_EQ(out, "\rreading log file " + ascii_lower(dir.file("cairn.log")) + " (0 bytes)\n");
}

TEST_F(LogReaderTest, WithLEachLogGivesItsRecordAndItsPosition) {
  settings.write_history = 1;
  const std::string text = "B 01-17-1994 21:30:05 begin\r\nE 01-17-1994 21:34:12 end (247 sec)\r\n";
  read(text);
  ASSERT_EQ(logs.logs.size(), 1u);
  EXPECT_EQ(logs.logs[0].path, dir.file("CAIRN.LOG"));
  EXPECT_TRUE(logs.logs[0].read_to_end);
  EXPECT_EQ(logs.logs[0].counted_to, static_cast<int64_t>(text.size()));
  ASSERT_EQ(logs.positions.size(), 1u);
  EXPECT_EQ(logs.positions[0].counted, static_cast<int64_t>(text.size()));
  EXPECT_EQ(stats.dates.count(), 1);
}

struct ReadLogs : LogStageTest {};

TEST_F(ReadLogs, NoMatchIsFatalUnlessHistoryIsRead) {
  settings.log_file = dir.file("NOTHING*.LOG");
  settings.read_history = 1;
  LogsRead logs = read_logs(console, stats, input());
  EXPECT_EQ(out, "");
  EXPECT_TRUE(logs.logs.empty());
  settings.read_history = 0;
  // The statement runs in a child process, so the new console does not reach the parent; it has to
  // be stderr because the pattern is matched against that.
  EXPECT_EXIT(
      (console = stderr_console(), read_logs(console, stats, input())),
      ::testing::ExitedWithCode(1), "cannot locate log filename matching \\(.*nothing\\*\\.log\\)");
}
