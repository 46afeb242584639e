#include "output/message_writer.h"

#include <gtest/gtest.h>

#include "output/report_writer.h"
#include "run/run_state.h"
#include "test_support.h"

static uint16_t word_at(const std::array<uint8_t, kMessageHeaderSize>& h, size_t offset) {
  return static_cast<uint16_t>(h[offset] | (h[offset + 1] << 8));
}

TEST(MessageHeader, PartThreeAtTwentyFivePastTwo) {
  std::tm t{};
  t.tm_year = 94;
  t.tm_mon = 0;
  t.tm_mday = 17;
  t.tm_hour = 14;
  t.tm_min = 25;
  t.tm_sec = 48;
  MessageHeaderFields fields;
  fields.from_name = "CAIRNLog v1.0";
  fields.to_name = "All";
  fields.subject = "(part 3) Duplicate Statistics (continued) for 1:234/5";
  fields.net = 234;
  fields.node = 5;
  fields.origin_net = 234;
  fields.origin_node = 5;
  fields.part_number = 3;
  std::array<uint8_t, kMessageHeaderSize> h = build_message_header(fields, t);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data())), "CAIRNLog v1.0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 36)), "All");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 72)), fields.subject);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 144), 20),
            std::string("17 Jan 94  14:23:43\0", 20));
  EXPECT_EQ(word_at(h, 166), 5);
  EXPECT_EQ(word_at(h, 168), 5);
  EXPECT_EQ(word_at(h, 172), 234);
  EXPECT_EQ(word_at(h, 174), 234);
  uint16_t date = word_at(h, 176), time = word_at(h, 178);
  EXPECT_EQ(date >> 9, 14);
  EXPECT_EQ((date >> 5) & 15, 1);
  EXPECT_EQ(date & 31, 17);
  EXPECT_EQ(time >> 11, 14);
  EXPECT_EQ((time >> 5) & 63, 23);
  EXPECT_EQ(time & 31, 21);
  EXPECT_EQ(word_at(h, 180), date);
  EXPECT_EQ(word_at(h, 182), time);
  EXPECT_EQ(word_at(h, 186), 0x0100);
  for (size_t offset : {164u, 170u, 184u, 188u}) EXPECT_EQ(word_at(h, offset), 0) << offset;

  // Parts 10 and 20 put 0 in the units digits, part 11 a 1; long subjects keep 71 characters.
  for (int part : {10, 20, 11}) {
    fields.part_number = static_cast<int16_t>(part);
    h = build_message_header(fields, t);
    char units = static_cast<char>('0' + part % 10);
    EXPECT_EQ(h[144 + 15], units);
    EXPECT_EQ(h[144 + 18], units);
  }
  std::string long_subject(100, 's');
  fields.subject = long_subject;
  h = build_message_header(fields, t);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 72)), std::string(71, 's'));
}

struct MessageSeriesTest : ::testing::Test {
  ScopedTempDir dir;
  RunState run;
  std::string out;
  void SetUp() override {
    run.console.capture = &out;
    run.settings.message_mode = 1;
    run.settings.message_dir = dir.path;
  }
};

TEST_F(MessageSeriesTest, NumbersFollowTheHighestPresent) {
  struct Case {
    std::vector<std::string> present;
    std::string next;
  } cases[] = {
      {{}, "2.msg"},
      {{"1.MSG"}, "2.msg"},
      {{"1.msg", "5.MSG"}, "6.msg"},
      {{"README.MSG"}, "1.msg"},
      {{"12.msg", "3.msg", "notes.txt"}, "13.msg"},
  };
  for (const Case& c : cases) {
    ScopedTempDir d;
    SCOPED_TRACE(c.next);
    for (const std::string& name : c.present) write_file(d.file(name), "x");
    RunState r;
    std::string o;
    r.console.capture = &o;
    r.settings.message_mode = 1;
    r.settings.message_dir = d.path;
    message_text(r, "hello\r");
    message_end_part(r);
    EXPECT_TRUE(file_exists(d.file(c.next)));
    std::string upper = c.next.substr(0, c.next.size() - 3) + "MSG";
    EXPECT_EQ(o, "writing message part 1 to " + d.path + "/" + upper + " []\n");
  }
}

TEST_F(MessageSeriesTest, PartHoldsHeaderTextAndNul) {
  run.report.report_title_text = "Runtime Statistics";
  message_end_part(run);  // nothing open: nothing happens
  message_text(run, "line\r");
  message_end_part(run);
  message_text(run, "");
  message_end_part(run);
  std::string first = read_file(dir.file("2.msg"));
  ASSERT_EQ(first.size(), kMessageHeaderSize + 6);
  EXPECT_EQ(first.substr(kMessageHeaderSize), std::string("line\r\0", 6));
  EXPECT_EQ(first.substr(72, 32), std::string("(part 1) Runtime Statistics for \0", 33).substr(0, 32));
  EXPECT_EQ(read_file(dir.file("3.msg")).size(), kMessageHeaderSize + 1);
  EXPECT_EQ(run.messages.message_part_number, 2);
}

TEST_F(MessageSeriesTest, MissingDirectoryOrNoNumberLeftEndsTheRun) {
  run.settings.message_dir = dir.file("nowhere");
  EXPECT_EXIT((run.console = stderr_console(), message_text(run, "x")),
              ::testing::ExitedWithCode(1), "Could not create message in .*nowhere/$");
  run.settings.message_dir = dir.path;
  write_file(dir.file("32767.MSG"), "x");
  EXPECT_EXIT((run.console = stderr_console(), message_text(run, "x")),
              ::testing::ExitedWithCode(1), "Could not create message in");
}
