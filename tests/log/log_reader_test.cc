#include "log/log_reader.h"

#include <gtest/gtest.h>

#include "platform/path.h"
#include "test_support.h"

struct LogReaderTest : ::testing::Test {
  ScopedTempDir dir;
  RunState run;
  std::string out;
  void SetUp() override { run.console.capture = &out; }
  void read(const std::string& content) {
    write_file(dir.file("cairn.log"), content);
    std::vector<char> block(4096);
    read_log_file(run, dir.file("CAIRN.LOG"), static_cast<int64_t>(content.size()),
                  block.data(), block.size());
  }
};

TEST_F(LogReaderTest, ProgressAfterEvery351Lines) {
  std::string lines350;
  for (int i = 0; i < 350; ++i) lines350 += "x\r\n";
  read(lines350);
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
  EXPECT_NE(out.find("  1053 bytes (150%)            \r"), std::string::npos);
  out.clear();
  read("");
  EXPECT_EQ(out, "\rreading log file " + ascii_lower(dir.file("cairn.log")) + " (0 bytes)\n");
}

TEST(ReadLogs, NoMatchIsFatalUnlessHistoryIsRead) {
  ScopedTempDir dir;
  RunState run;
  std::string out;
  run.console.capture = &out;
  run.settings.log_file = dir.file("NOTHING*.LOG");
  run.settings.read_history = 1;
  read_logs(run);
  EXPECT_EQ(out, "");
  run.settings.read_history = 0;
  EXPECT_EXIT(
      (run.console = stderr_console(), read_logs(run)),
      ::testing::ExitedWithCode(1), "cannot locate log filename matching \\(.*nothing\\*\\.log\\)");
}
