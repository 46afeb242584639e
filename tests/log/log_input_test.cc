// Where the log comes from, through the real binary: several patterns, an
// absolute path, standard input, and compressed logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/path.h"
#include "test_support.h"

namespace {

const std::string kExamples = std::string(CAIRNLOG_SOURCE_DIR) + "/examples";

// The example week with enough lines of no known kind after it for a
// progress line.
std::string week_log() {
  std::string log = read_file(kExamples + "/CAIRN.LOG");
  for (int i = 0; i < 20; ++i) log += "- note\r\n";
  return log;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct LogInputTest : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override { write_file(dir.file("AREAS.BBS"), read_file(kExamples + "/AREAS.BBS")); }
  // The report of a run over the plain log, for comparison.
  std::string plain_report() {
    ScopedTempDir plain;
    write_file(plain.file("AREAS.BBS"), read_file(kExamples + "/AREAS.BBS"));
    write_file(plain.file("CAIRN.LOG"), week_log());
    EXPECT_EQ(run_binary(plain.path, {"CAIRN.LOG"}).status, 0);
    return read_file(plain.file("CAIRNLOG.RPT"));
  }
  void gzip(const std::string& name) {
    ASSERT_EQ(std::system(("gzip -n -9 '" + dir.file(name) + "'").c_str()), 0);
  }
};

TEST_F(LogInputTest, EveryPatternInOrderEachFileOnce) {
  const std::string day1 = "B 01-17-1994 21:30:05 begin\r\nE 01-17-1994 21:34:12 end (20 sec)\r\n";
  const std::string day2 = "B 01-18-1994 21:30:05 begin\r\nE 01-18-1994 21:34:12 end (30 sec)\r\n";
  write_file(dir.file("B.LOG"), day2);
  write_file(dir.file("A1.LOG"), day1);
  write_file(dir.file("A2.LOG"), day1);
  // B.LOG first as given, the A*.LOG matches sorted; a.log and A*.LOG name A1 and A2 again.
  BinaryResult r = run_binary(dir.path, {"B.LOG", "A*.LOG", "a1.log", dir.path + "/A*.LOG", "-k"});
  EXPECT_EQ(r.status, 0);
  std::string reading;
  for (const std::string& line : split_lines(r.output))
    if (line.rfind("\rreading log file ", 0) == 0) reading += line.substr(18, 6) + " ";
  EXPECT_EQ(reading, "b.log  a1.log a2.log ");
  EXPECT_LT(r.output.find("  processing 01-18-1994\n"), r.output.find("  processing 01-17-1994\n"));
  EXPECT_TRUE(contains(r.output, "deleting log file a1.log\ndeleting log file a2.log\n"));
  for (const char* name : {"A1.LOG", "A2.LOG", "B.LOG"}) EXPECT_FALSE(file_exists(dir.file(name)));
  std::string report = read_file(dir.file("CAIRNLOG.RPT"));
  EXPECT_TRUE(contains(report, "Period: 1994-01-17 to 1994-01-18"));
}

TEST_F(LogInputTest, AnAbsolutePathIsALogAndNoSwitch) {
  ScopedTempDir logs;
  write_file(logs.file("CAIRN.LOG"), week_log());
  BinaryResult r = run_binary(dir.path, {logs.path + "/CAIRN.LOG"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "reading log file " + ascii_lower(logs.path) +
                                     "/cairn.log (17069 bytes)\n"));
  EXPECT_FALSE(contains(r.output, "unknown command line"));
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.RPT")), plain_report());
}

TEST_F(LogInputTest, StandardInputIsReadAndNeverDeleted) {
  write_file(dir.file("CAIRN.LOG"), "not read\r\n");
  BinaryResult r = run_binary_with_input(dir.path, {"-", "-k"}, week_log());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "\rreading log file (standard input)\n  processing 01-17-1994\n"));
  // The progress line has no share of a size that is not known.
  EXPECT_TRUE(contains(r.output, " bytes            \r"));
  EXPECT_FALSE(contains(r.output, "%)"));
  EXPECT_FALSE(contains(r.output, "deleting"));
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.RPT")), plain_report());
}

TEST_F(LogInputTest, CompressedLogsAreReadAsTheirText) {
  write_file(dir.file("CAIRN.LOG.1"), week_log());
  gzip("CAIRN.LOG.1");
  long long size = static_cast<long long>(read_file(dir.file("CAIRN.LOG.1.gz")).size());
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG.*", "-k"});
  EXPECT_EQ(r.status, 0);
  // The size and the share are of the compressed file.
  EXPECT_TRUE(contains(r.output, "reading log file cairn.log.1.gz (" + std::to_string(size) +
                                     " bytes)\n"));
  EXPECT_TRUE(contains(r.output, " bytes (100%)            \r"));
  EXPECT_TRUE(contains(r.output, "deleting log file cairn.log.1.gz\n"));
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.RPT")), plain_report());
}

TEST_F(LogInputTest, DamagedCompressedLogsAreReportedAndKept) {
  std::string log = week_log();
  write_file(dir.file("WHOLE.LOG"), log);
  gzip("WHOLE.LOG");
  std::string whole = read_file(dir.file("WHOLE.LOG.gz"));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"its trailer cut", whole.substr(0, whole.size() - 4)},
      {"a changed byte", whole.substr(0, 40) + char(whole[40] ^ 0x55) + whole.substr(41)},
      {"not compressed at all", log},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("CAIRN.LOG.gz"), c.bytes);
    BinaryResult r = run_binary(dir.path, {"CAIRN.LOG.gz", "-k"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.output, "log file cairn.log.gz could not be read to its end\n"));
    EXPECT_TRUE(contains(r.output, "log file cairn.log.gz could not be read to its end, not deleted\n"));
    EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG.gz")));
  }
  // Two members in a row, as concatenated compressed files are, read as one
  // text; zero bytes padding the end are passed over.
  std::string first = whole;
  write_file(dir.file("SECOND.LOG"), "- note\r\n");
  gzip("SECOND.LOG");
  write_file(dir.file("CAIRN.LOG.gz"),
             first + read_file(dir.file("SECOND.LOG.gz")) + std::string(100, '\0'));
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG.gz", "-k"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG.gz")));
}

}  // namespace
