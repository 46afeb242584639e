// Message parts through the real binary: refusals of the posting options,
// series across runs, and parts that stay whole when the run is killed or
// the disk fills.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "test_support.h"

namespace {

// Builds the log of a single run that takes in one packet. Each area gets a name of its own,
// AREA0, AREA1 and so on, so `areas` sets the number of rows in the traffic report and with it the
// number of parts.
std::string posting_log(int areas) {
  std::string log = "B 01-17-1994 21:30:05 begin\r\n"
                    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n";
  for (int i = 0; i < areas; ++i) log += "+ EchoMail: AREA" + std::to_string(i) + " 1\r\n";
  return log + "E 01-17-1994 21:34:12 end (247 sec)\r\n";
}

// The numbered message files of a folder, in number order.
std::vector<std::string> message_files(const std::string& dir) {
  // The number comes first in the pair so that the sort goes by value: 10.msg follows 9.msg, where
  // sorting the names alone would put it before 2.msg.
  std::vector<std::pair<int, std::string>> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // The whole name must match, so .cairnlog-msgid and temporary files are passed over and stoi
    // always starts on a digit.
    if (std::regex_match(name, std::regex("[0-9]+\\.msg"))) found.emplace_back(std::stoi(name), name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [number, name] : found) names.push_back(dir + "/" + name);
  return names;
}

// A part as message software must find it: the header, a text whose last
// line ends, the closing NUL and nothing after it.
void expect_whole(const std::string& path) {
  std::string m = read_file(path);
  // A failed ASSERT leaves only this helper, not the test that called it. It keeps the checks
  // below from cutting into a message shorter than its header.
  ASSERT_GT(m.size(), kMessageHeaderSize + 2) << path;
  // The length 2 is needed: built from the bare literal, the string would end before the NUL.
  EXPECT_EQ(m.substr(m.size() - 2), std::string("\r\0", 2)) << path;
  // The first NUL after the header must be the last byte, which rules out both a missing end and
  // padding behind the text.
  EXPECT_EQ(m.find('\0', kMessageHeaderSize), m.size() - 1) << path;
}

std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

// Reads a header field up to its NUL. The offset must lie within the message.
std::string field(const std::string& message, size_t offset) {
  return std::string(message.c_str() + offset);
}

}  // namespace

// Two kinds of refusal: a bad address gives status 1 with the message in the normal output, a
// wrong combination of options gives status 2 with the message in the errors only.
TEST(MessagePosting, RefusesBadPostingOptions) {
  const std::vector<std::string> bad = {"2:280", "1:234/5.", "65536:1/1", "1:2/3@fidonet",
                                        "", "one:2/3", "1:2/-3"};
  for (const std::string& value : bad) {
    SCOPED_TRACE(value);
    ScopedTempDir dir;
    write_file(dir.file("CAIRN.LOG"), posting_log(3));
    mkdir(dir.file("MSGS").c_str(), 0755);
    BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-mMSGS", "--echomail", value});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.starts_with("CAIRNLog v1.0 of Jan 17 1994")) << r.output;
    EXPECT_TRUE(r.output.ends_with("\n\ninvalid address for --echomail: " + value + "\n")) << r.output;
    // Neither a message nor a report may exist, so the address has to be refused before anything
    // is written.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("MSGS")));
    EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
  }
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), posting_log(3));
  // The address is valid here, so only the missing --area can cause the refusal.
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-mMSGS", "--echomail=1:2/3", "--echotoss",
                                         "ECHOTOSS.LOG"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "cairnlog: option --echotoss requires --area\n"
                      "Try 'cairnlog --help' for more information.\n");
}

TEST(MessagePosting, SeriesOfTwoRunsWithTheClockSetBack) {
  std::vector<std::string> first = frozen_clock_env("2026-12-21 14:20:03", "America/New_York");
  if (first.empty()) GTEST_SKIP() << "no clock library";
  // More than a day before the first run. New York is five hours behind UTC in December, hence the
  // -0500 expected below.
  std::vector<std::string> second = frozen_clock_env("2026-12-20 10:00:00", "America/New_York");
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), posting_log(150));
  mkdir(dir.file("MSGS").c_str(), 0755);
  const std::vector<std::string> args = {"CAIRN.LOG", "-mMSGS", "-rt", "--echomail", "2:280/464",
                                         "--echotoss", "echotoss.log", "--area", "STATS.LOCAL"};
  BinaryResult r = run_binary(dir.path, args, first);
  ASSERT_EQ(r.status, 0) << r.output;
  r = run_binary(dir.path, args, second);
  ASSERT_EQ(r.status, 0) << r.output;
  // One line for each run, not for each part.
  EXPECT_EQ(read_file(dir.file("echotoss.log")), "STATS.LOCAL\nSTATS.LOCAL\n");

  std::vector<std::string> parts = message_files(dir.file("MSGS"));
  ASSERT_EQ(parts.size(), 4u);  // 150 rows: two parts a run
  std::vector<std::string> ids;
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]);
    expect_whole(parts[i]);
    std::string m = read_file(parts[i]);
    // Files 0 and 1 are the first run's and 2 and 3 the second's, so n goes 1, 2, 1, 2. This
    // relies on the second run numbering its files after the first's.
    std::string n = std::to_string(i % 2 + 1);
    // The subject starts at byte 72. For i = 3 it is "(part 2) EchoMail Traffic (continued) for
    // 1:234/5 [2/2]".
    EXPECT_EQ(field(m, 72), "(part " + n + ") EchoMail Traffic" + (i % 2 ? " (continued)" : "") +
                                " for 1:234/5 [" + n + "/2]");
    std::string text = m.substr(kMessageHeaderSize);
    ASSERT_EQ(text.substr(0, 7), "\x01MSGID:");
    EXPECT_EQ(text.substr(0, 18), "\x01MSGID: 2:280/464 ");
    // The prefix checked above is 18 characters long, so the eight hex digits of the serial start
    // at 18.
    ids.push_back(text.substr(18, 8));
    EXPECT_NE(text.find("\r\x01PID: CAIRNLog 1\r\x01TZUTC: -0500\r "), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\r---\r * Origin: CAIRNLog statistics (2:280/464)\r" +
                               std::string(1, '\0')));
  }
  // Part dates (local time): 14:21:01 would be after 14:20:03, so ten minutes earlier.
  EXPECT_EQ(field(read_file(parts[0]), 144), "21 Dec 26  14:11:01");
  // By the same rule 10:01:01 would be after 10:00:00, and ten minutes earlier is 09:51:01.
  EXPECT_EQ(field(read_file(parts[2]), 144), "20 Dec 26  09:51:01");
  // Serials count on from the first run although the clock went back.
  for (size_t i = 1; i < ids.size(); ++i)
    EXPECT_EQ(std::stoul(ids[i], nullptr, 16), std::stoul(ids[0], nullptr, 16) + i);
  // The file keeps the last serial used, not the next free one.
  EXPECT_EQ(read_file(dir.file("MSGS/.cairnlog-msgid")), ids.back() + "\n");
  EXPECT_TRUE(leftovers(dir.file("MSGS")).empty());
}

TEST(MessagePosting, AFullDiskPublishesNoPart) {
  for (bool echomail : {false, true}) {
    SCOPED_TRACE(echomail ? "echomail" : "plain");
    ScopedTempDir dir;
    // Declared after `dir` and so destroyed before it, while the folder it is mounted in still
    // exists.
    SmallDisk disk;
    if (!disk.mount_at(dir.file("FULL"), 16 * 1024)) GTEST_SKIP() << "no tmpfs mount";
    // The log and TOSS lie outside the small disk, so only the message folder runs out of room.
    write_file(dir.file("CAIRN.LOG"), posting_log(2000));
    mkdir(dir.file("FULL/M").c_str(), 0755);
    std::vector<std::string> args = {"CAIRN.LOG", "-mFULL/M", "-rt", "-k"};
    if (echomail)
      args.insert(args.end(), {"--echomail", "2:280/464", "--echotoss", "TOSS", "--area", "A"});
    BinaryResult r = run_binary(dir.path, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errors.starts_with("cairnlog: cannot write FULL/M/.cairnlog-part-")) << r.errors;
    EXPECT_TRUE(r.errors.ends_with(": No space left on device\n")) << r.errors;
    EXPECT_EQ(r.output.find("writing message part"), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.ends_with("log files not deleted: output incomplete\n")) << r.output;
    EXPECT_TRUE(message_files(dir.file("FULL/M")).empty());
    // Also catches the hidden .cairnlog-part- files, which message_files passes over.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("FULL/M")));
    EXPECT_FALSE(file_exists(dir.file("TOSS")));
    // -k asked for the log to be deleted, but it must survive when its parts were not stored.
    EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  }
}

TEST(MessagePosting, KilledRunLeavesOnlyWholeParts) {
  // 4000 areas give 40 parts; the kills fall before, during and after them.
  for (const char* wait : {"0.002", "0.005", "0.01", "0.02", "0.04"}) {
    for (const char* mode : {"", " --echomail 2:280/464"}) {
      SCOPED_TRACE(std::string(wait) + mode);
      ScopedTempDir dir;
      write_file(dir.file("CAIRN.LOG"), posting_log(4000));
      mkdir(dir.file("MSGS").c_str(), 0755);
      // SIGKILL cannot be caught, so the run gets no chance to clean up. The final wait makes sure
      // it has ended before the folder is read.
      run_shell(dir.path, std::string("$CAIRNLOG CAIRN.LOG -mMSGS -rt") + mode +
                              " >/dev/null & sleep " + wait + "; kill -9 $!; wait");
      // How many parts exist depends on timing, so none is a valid result too; only those under a
      // final name must be whole.
      for (const std::string& part : message_files(dir.file("MSGS"))) expect_whole(part);
    }
  }
}

TEST(MessagePosting, EchotossThatCannotBeWrittenFailsTheRun) {
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), posting_log(3));
  mkdir(dir.file("MSGS").c_str(), 0755);
  // The folder NOWHERE is never created, so the echotoss file cannot be opened.
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-mMSGS", "-rt", "--echomail=1:2/3",
                                         "--echotoss=NOWHERE/ECHOTOSS.LOG", "--area=STATS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.output.ends_with("error writing echotoss file NOWHERE/ECHOTOSS.LOG\n")) << r.output;
  ASSERT_EQ(message_files(dir.file("MSGS")).size(), 1u);  // the series itself is stored
  // In an empty folder the numbering starts at 2.
  expect_whole(dir.file("MSGS/2.msg"));
}
