/*
 * Builds message parts and inspects the stored files: header bytes, file numbers, dates, subjects
 * and clean-up of temporary files. Text passed to message_text opens a part when none is open,
 * message_end_part closes it, and publish_outputs gives it a number in the folder and its final
 * name. The tests that need a folder use a temporary one, and the captured console text shows
 * which numbers were taken. Pure functions for the header, date and subject are tested on their
 * own with fixed times.
 */
#include "output/message_writer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "output/report_writer.h"
#include "text_run.h"
#include "test_support.h"

// Header words are stored low byte first; putting them together from bytes keeps the check
// independent of the machine's byte order.
static uint16_t word_at(const std::array<uint8_t, kMessageHeaderSize>& h, size_t offset) {
  return static_cast<uint16_t>(h[offset] | (h[offset + 1] << 8));
}

// The part number shows in the time: the units digits of minute and second are replaced by the
// part number modulo 10. Part 3 at 14:25:48 is therefore dated 14:23:43, in the text date as well
// as in the packed words.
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
  // Compares 20 bytes, 19 of date text and the closing NUL, so a missing terminator fails too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 144), 20),
            std::string("17 Jan 94  14:23:43\0", 20));
  EXPECT_EQ(word_at(h, 166), 5);
  EXPECT_EQ(word_at(h, 168), 5);
  EXPECT_EQ(word_at(h, 172), 234);
  EXPECT_EQ(word_at(h, 174), 234);
  // Both words are packed in the DOS way: the year counts from 1980, so 94 gives 14, and seconds
  // are stored halved, so 43 gives 21.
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
    // In "17 Jan 94  14:23:43" index 15 is the units digit of the minute and index 18 that of the
    // second.
    EXPECT_EQ(h[144 + 15], units);
    EXPECT_EQ(h[144 + 18], units);
  }
  std::string long_subject(100, 's');
  fields.subject = long_subject;
  h = build_message_header(fields, t);
  // The subject field runs from offset 72 to the date at 144. Its 72 bytes hold 71 characters and
  // a NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 72)), std::string(71, 's'));
}

// The member run has to be declared before out, because out is initialised from its parts and
// members are constructed in order of declaration.
struct MessageSeriesTest : ::testing::Test {
  ScopedTempDir dir;
  TextRun run;
  ReportContext out{run.console, run.settings, run.report, run.messages};
  std::string console_text;
  void SetUp() override {
    run.console.capture = &console_text;
    run.settings.message_mode = 1;
    run.settings.message_dir = dir.path;
  }
};

// The first number tried follows the highest numbered file, and taken names are stepped over. With
// 1.msg present and 2.MSG a dangling link, 2 is tried, found taken, and 3 is used. An empty folder
// starts at 2, while a lone README.MSG leads to 1.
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
      // Any entry of the name in any case takes a number, but only files count as highest.
      {{"2.msg/"}, "3.msg"},
      {{"1.msg", "2.MSG@"}, "3.msg"},
      {{"2.Msg@", "3.msg/"}, "4.msg"},
      {{"2.msg/", "3.msg/", "4.msg/", "5.msg/", "6.msg/", "7.msg/", "8.msg/", "9.msg/", "10.msg/"},
       "11.msg"},  // the tenth number tried
  };
  for (const Case& c : cases) {
    ScopedTempDir d;
    SCOPED_TRACE(c.next);
    // The last character of a listed name picks what is created: "/" a directory, "@" a dangling
    // link, anything else a file. The marker is cut off before the name is used.
    for (const std::string& name : c.present) {
      if (name.back() == '/')
        mkdir(d.file(name.substr(0, name.size() - 1)).c_str(), 0755);
      else if (name.back() == '@')  // a link to nothing
        ASSERT_EQ(symlink("nowhere", d.file(name.substr(0, name.size() - 1)).c_str()), 0);
      else
        write_file(d.file(name), "x");
    }
    TextRun r;
    std::string o;
    r.console.capture = &o;
    r.settings.message_mode = 1;
    r.settings.message_dir = d.path;
    ReportContext out = text_context(r);
    message_text(out, "hello\r");
    message_end_part(out);
    EXPECT_TRUE(publish_outputs(r));
    EXPECT_TRUE(file_exists(d.file(c.next)));
    // The console names the file with the extension in capitals, while the file on disk has it in
    // small letters.
    std::string upper = c.next.substr(0, c.next.size() - 3) + "MSG";
    EXPECT_EQ(o, "writing message part 1 to " + d.path + "/" + upper + " []\n");
  }
}

TEST_F(MessageSeriesTest, PartHoldsHeaderTextAndNul) {
  run.report.report_title_text = "Runtime Statistics";
  message_end_part(out);  // nothing open: nothing happens
  message_text(out, "line\r");
  message_end_part(out);
  // Empty text still opens a part. The file then holds the header and the closing NUL, hence the
  // size of header plus 1 below.
  message_text(out, "");
  message_end_part(out);
  EXPECT_TRUE(publish_outputs(run));
  std::string first = read_file(dir.file("2.msg"));
  // Six bytes follow the header: the five of "line\r" and the NUL that ends the text.
  ASSERT_EQ(first.size(), kMessageHeaderSize + 6);
  EXPECT_EQ(first.substr(kMessageHeaderSize), std::string("line\r\0", 6));
  EXPECT_EQ(first.substr(72, 32), std::string("(part 1) Runtime Statistics for \0", 33).substr(0, 32));
  EXPECT_EQ(read_file(dir.file("3.msg")).size(), kMessageHeaderSize + 1);
  EXPECT_EQ(run.messages.message_part_number, 2);
}

// A killed run of an earlier boot may have had this run's process number:
// its temporary part of that name goes, and the part is made all the same.
TEST_F(MessageSeriesTest, ATemporaryPartOfTheSameNameIsReplaced) {
  write_file(dir.file(".cairnlog-part-" + std::to_string(getpid()) + "-1.tmp"), "stale");
  message_text(out, "line\r");
  message_end_part(out);
  EXPECT_TRUE(publish_outputs(run));
  EXPECT_EQ(read_file(dir.file("2.msg")).substr(kMessageHeaderSize), std::string("line\r\0", 6));
}

TEST_F(MessageSeriesTest, AMissingFolderOrNoNumberLeftMakesNoPart) {
  std::string errors;
  run.console.capture_err = &errors;
  run.settings.message_dir = dir.file("nowhere");
  message_text(out, "x");
  // The folder is needed as soon as a part starts, so the failure is already marked at the first
  // text, and publishing then returns false.
  EXPECT_TRUE(run.messages.write_failed);
  EXPECT_FALSE(publish_outputs(run));
  EXPECT_EQ(errors, "cairnlog: cannot write " + dir.file("nowhere") + "/: No such file or directory\n");
  // Ten numbers taken, none of them a file: the part is made, and finds no
  // number when it is published.
  TextRun again;
  again.console.capture = &console_text;
  again.console.capture_err = &errors;
  again.settings.message_mode = 1;
  again.settings.message_dir = dir.path;
  ReportContext out2 = text_context(again);
  // These are the ten numbers that would be tried, 2 to 11. Directories do not count as highest,
  // so the search still begins at 2 and meets a taken name each time.
  for (int number = 2; number <= 11; ++number)
    mkdir(dir.file(std::to_string(number) + ".MSG").c_str(), 0755);
  message_text(out2, "x");
  EXPECT_FALSE(publish_outputs(again));
  // No room for the part at all: the run ends when it starts.
  write_file(dir.file("32767.MSG"), "x");
  // The death test runs this in a child process and matches its real standard error. Text captured
  // in a string would be lost with the child, so the run is built here with a console that writes
  // to stderr.
  auto start_part = [&] {
    TextRun third;
    third.console = stderr_console();
    third.settings.message_mode = 1;
    third.settings.message_dir = dir.path;
    ReportContext out3 = text_context(third);
    message_text(out3, "x");
  };
  EXPECT_EXIT(start_part(), ::testing::ExitedWithCode(1), "Could not create message in");
}

// A part whose changed digits would put it after the present moment is dated ten minutes earlier.
// At 14:20:03 part 1 would become 14:21:01, so it gets 14:11:01; part 3 gives exactly 14:20:03
// before any shift back could be needed for part 10, which gives 14:20:00.
TEST(MessageDates, NoPartIsDatedAfterItsStart) {
  // 14:20:03 UTC on 21 December 2026, and what the parts are dated.
  const std::time_t start = 1798035948 - 5 * 60 - 45;
  // The expected times are UTC, so the zone is fixed before the first date is made, whatever the
  // machine is set to. It stays set for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    std::time_t now;
    int16_t part;
    const char* dated;
  } cases[] = {
      {start, 1, "14:11:01"},      // 14:21:01 would be in the future
      {start, 3, "14:13:03"},      // the same second: not in the future
      {start, 10, "14:20:00"},
      {start + 9, 5, "14:15:15"},  // 14:25:15 would be later than 14:20:12
      {start + 60 * 9, 7, "14:27:07"},
      {1798070400 + 3, 4, "23:54:04"},  // just after midnight: the day before
  };
  for (const Case& c : cases) {
    std::time_t dated = message_part_time(c.now, c.part);
    EXPECT_LE(dated, c.now);
    std::tm local{};
    gmtime_r(&dated, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    EXPECT_EQ(std::string(text), c.dated) << c.part;
  }
}

// A total of 0 leaves out the place in the series; otherwise it is added as [part/total].
TEST(MessageSubjects, PlaceInTheSeriesKeepsSeventyOneCharacters) {
  EXPECT_EQ(message_subject(1, "Runtime Statistics", "1:234/5", 0),
            "(part 1) Runtime Statistics for 1:234/5");
  EXPECT_EQ(message_subject(2, "Duplicate Statistics", "1:234/5", 12),
            "(part 2) Duplicate Statistics for 1:234/5 [2/12]");
  // The title is cut to make room; the address and the place stay whole.
  std::string title(60, 't');
  std::string subject = message_subject(12, title, "2:280/464", 49);
  // The 71 characters are 10 for "(part 12) ", 22 for " for 2:280/464 [12/49]", and the remaining
  // 39 for the title.
  EXPECT_EQ(subject.size(), 71u);
  EXPECT_EQ(subject, "(part 12) " + std::string(71 - 10 - 22, 't') + " for 2:280/464 [12/49]");
  // Even without a title it does not fit: cut to 71 as a plain subject is.
  std::string address(70, '9');
  // With the title cut to nothing, the spaces on both sides of it remain, which gives the two
  // blanks after "(part 3)".
  EXPECT_EQ(message_subject(3, "Title", address, 9), ("(part 3)  for " + address).substr(0, 71));
}

TEST_F(MessageSeriesTest, NumbersAreTakenWhenTheSeriesIsPublished) {
  message_text(out, "first\r");
  message_end_part(out);
  // Another writer stored messages while the run made its outputs.
  write_file(dir.file("2.MSG"), "another writer's");
  write_file(dir.file("3.msg"), "and another's");
  // The part was finished while 2 was still free, but the number is looked for at publishing. By
  // then 2 and 3 are taken, so it becomes 4 and nothing is overwritten.
  EXPECT_TRUE(publish_outputs(run));
  EXPECT_EQ(read_file(dir.file("2.MSG")), "another writer's");
  EXPECT_EQ(read_file(dir.file("4.msg")).substr(kMessageHeaderSize), std::string("first\r\0", 7));
  const std::string d = dir.path + "/";
  EXPECT_EQ(console_text, "writing message part 1 to " + d + "4.MSG []\n");
  // The captured text is emptied so that the next comparison sees the second publishing alone. The
  // part number goes on to 2, although the first series is already published.
  console_text.clear();
  message_text(out, "second");
  message_end_part(out);
  EXPECT_TRUE(publish_outputs(run));
  EXPECT_EQ(console_text, "writing message part 2 to " + d + "5.MSG []\n");
  EXPECT_EQ(read_file(dir.file("5.msg")).substr(kMessageHeaderSize), std::string("second\r\0", 8));
}

TEST_F(MessageSeriesTest, TemporaryFilesOfDeadRunsGoUnlessAJournalNamesThem) {
  // A child that has exited and been waited for supplies a process number that was real and now
  // belongs to no running process. The child leaves with _exit so that it does not run the exit
  // handlers inherited from the test program.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  std::string stale = ".cairnlog-part-" + std::to_string(dead) + "-1.tmp";
  std::string named = ".cairnlog-part-" + std::to_string(dead) + "-2.tmp";
  std::string live = ".cairnlog-part-" + std::to_string(getpid()) + "-1.tmp";
  for (const std::string& name : {stale, named, live, std::string(".other-1.tmp")})
    write_file(dir.file(name), "x");
  MessageFolder folder;
  ASSERT_TRUE(open_message_folder(folder, dir.path));
  // Temporary files are kept if their path is in the given list or the process in their name is
  // still running. Of the four files, just the unlisted one of the dead process goes; the last has
  // a different prefix and is left alone.
  remove_stale_message_files(folder, {dir.file(named)});
  close_message_folder(folder);
  EXPECT_FALSE(file_exists(dir.file(stale)));
  EXPECT_TRUE(file_exists(dir.file(named)));
  EXPECT_TRUE(file_exists(dir.file(live)));
  EXPECT_TRUE(file_exists(dir.file(".other-1.tmp")));
}
