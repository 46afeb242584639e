/*
 * Checks the report that lists areas with little or no traffic, both as text in the report file
 * and as numbered messages in a folder. A test starts from a fresh run, adds areas with chosen
 * counts, renders, and compares the text read back with text spelled out in full, so even a
 * changed space fails. Settings have to be made after the fresh run and before rendering, because
 * the table-driven tests use one fixture object for all their cases and start the run over for
 * each of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/report_stage.h"
#include "reports/text_reports.h"
#include "reports/reports.h"
#include "text_run.h"
#include "stats/tables.h"
#include "report_test_fixture.h"
#include "test_support.h"

namespace {



// Puts the middle of the text at column 40, with half the length rounded down: the 50 characters
// of " All 57 EchoMail areas indicate 1 or more messages" get 40 - 25 = 15 spaces. The text may
// have at most 81 characters, because beyond that the unsigned subtraction wraps to a huge count.
std::string centred(const std::string& text) { return std::string(40 - text.size() / 2, ' ') + text; }

struct ZeroTrafficReportTest : ReportTest {
  void SetUp() override { fresh_run(); }
  // The state of a new run writing only the report file, with one day and
  // the areas file read.
  void fresh_run() {
    // The qualified name reaches the base version, which this method hides; without it the method
    // would call itself. The lines below come after it so that they apply to the new run.
    ReportTest::fresh_run();
    run.areas_loaded = 1;
    // A single day makes both ends of the period line read 1994-01-17.
    add_date(run.stats, run.console, "1994-01-17");
  }
  // Numbers the tags from 0, so 3 areas become AREA0000 to AREA0002. The format must take exactly
  // one int, and a tag is cut at 31 characters by the buffer.
  void add_quiet_areas(int count, const char* format = "AREA%04d") {
    for (int i = 0; i < count; ++i) {
      char tag[32];
      std::snprintf(tag, sizeof tag, format, i);
      add_area(run.stats, run.console, tag);
    }
  }
  std::string report() {
    // Emptied first, so that a test comparing the console sees just the lines of this rendering.
    console.clear();
    render_zero();
    return finish_report();
  }
  // The lines after the period line and the empty line below it.
  static std::vector<std::string> body(const std::string& text) {
    std::vector<std::string> lines = split_lines(text, '\n');
    size_t i = 0;
    while (i < lines.size() && lines[i].find("Period: ") == std::string::npos) ++i;
    // When there is no period line, i stops at the number of lines, and the minimum keeps the
    // start from passing the end; the result is then empty.
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(i + 2, lines.size())),
                                    lines.end());
  }
  // Publishes the outputs before reading, then returns the message text without its header and its
  // closing NUL. The size check comes first because back() needs a character and the length passed
  // to substr would wrap on a short file. A gtest ASSERT cannot be used in a method that returns a
  // value, hence the added failure and the empty result.
  std::string message(int number, std::string* subject = nullptr) {
    publish_outputs(run);
    std::string m = read_file(run.settings.message_dir + std::to_string(number) + ".msg");
    if (m.size() <= kMessageHeaderSize) {
      ADD_FAILURE() << "message " << number << " is missing or empty";
      return "";
    }
    EXPECT_EQ(m.back(), '\0');
    // The subject begins at byte 72 of the header and is read up to its first NUL.
    if (subject) *subject = std::string(m.c_str() + 72);
    return m.substr(kMessageHeaderSize, m.size() - kMessageHeaderSize - 1);
  }
  // Can be called once per test, since create_directory returns false for a folder that is already
  // there. The folder name keeps its final slash because message() appends the file name directly.
  void use_messages() {
    run.settings.message_mode = 1;
    run.settings.message_dir = dir.path + "/msgs/";
    ASSERT_TRUE(std::filesystem::create_directory(run.settings.message_dir));
    run.report.heading.system_address = "1:234/5";
  }
};

// The tags "x" and "X" are two areas: the first has traffic and the second is listed. The 23
// characters of VERY.LONG.AREA.TAG.NAME overrun their column and end the line after three names.
// No system address is set, so the heading ends in "for " with its space.
TEST_F(ZeroTrafficReportTest, LayoutExample) {
  add_areas({{"x", 1}, {"ADS"}, {"OLD.FILES"}, {"VERY.LONG.AREA.TAG.NAME"}, {"TEST"}, {"X"}});
  std::string expected =
      "\n"
      "\n"
      "                    EchoMail Processing Log of Activity for \n"
      "\n"
      "                              Zero Traffic Summary\n"
      "                              ====================\n"
      "                        Period: 1994-01-17 to 1994-01-17\n"
      "\n"
      " 5 of 6 areas had no traffic during the report period.\n"
      "\n"
      " ADS              OLD.FILES        VERY.LONG.AREA.TAG.NAME\n"
      " TEST             X               \n";
  EXPECT_EQ(report(), expected);
  EXPECT_EQ(console, "generating report to file " + dir.file(report_name) + "\n");
  // Rendering leaves the continued title behind, even when everything fitted on one page.
  EXPECT_EQ(run.report.report_title_text, "Zero Traffic Summary (continued)");
}

// With threshold 0, a count in any of the three numbers keeps an area off the list, as SENT and
// DUPES show. With threshold 5 the second number no longer matters: LOW is listed despite its 40,
// while DUPES6 is left out for its 6 duplicates. The limit itself still counts as quiet, as in
// FIVES.
TEST_F(ZeroTrafficReportTest, CountSentenceAndQuietRule) {
  struct Case {
    const char* name;
    uint32_t threshold;
    std::vector<AreaValues> areas;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"no traffic",
       0,
       {{"BUSY", 4}, {"Q1"}, {"SENT", 0, 1}, {"Q2"}, {"DUPES", 0, 0, 1}, {"Q3"}},
       {" 3 of 6 areas had no traffic during the report period.", "",
        " Q1               Q2               Q3              "}},
      {"threshold 5",
       5,
       {{"LOW", 3, 40}, {"DUPES6", 0, 0, 6}, {"FIVES", 0, 5, 5}, {"SIX", 6}},
       {" 2 of 4 areas had traffic of 5 or less messages during the report period.", "",
        " LOW              FIVES           "}},
      {"largest threshold",
       4294967295u,
       {{"ANY", 4000000000u, 7, 7}},
       {" 1 of 1 areas had traffic of 4294967295 or less messages during the report period.", "",
        " ANY             "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_run();
    run.settings.zero_threshold = c.threshold;
    add_areas(c.areas);
    EXPECT_EQ(body(report()), c.body);
  }
}

// When no area is quiet, one sentence replaces the title, the period and the list. It names the
// threshold plus one, so 32767 gives 32768, and the largest 32-bit threshold wraps round to 0.
TEST_F(ZeroTrafficReportTest, AllAreasSentence) {
  struct Case {
    uint32_t threshold;
    int areas;
    Flag areas_loaded;
    const char* sentence;
  };
  const Case cases[] = {
      {0, 57, 1, " All 57 EchoMail areas indicate 1 or more messages"},
      {32767, 57, 1, " All 57 EchoMail areas indicate 32768 or more messages"},
      // Only an empty table leaves no area quiet under the largest threshold.
      {4294967295u, 0, 1, " All 0 EchoMail areas indicate 0 or more messages"},
      {0, 57, 0, " All 57 EchoMail areas indicate 1 or more messages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    fresh_run();
    run.settings.zero_threshold = c.threshold;
    run.areas_loaded = c.areas_loaded;
    // Every area sits just above the threshold, the lowest count that is not quiet.
    for (int i = 0; i < c.areas; ++i) add_areas({{"A" + std::to_string(i), c.threshold + 1}});
    std::string text = report();
    std::string heading = std::string(20, ' ') + "EchoMail Processing Log of Activity for \n\n";
    EXPECT_EQ(text, "\n\n" + heading + centred(c.sentence) + "\n");
    std::string expected_console = "generating report to file " + dir.file(report_name) + "\n";
    // A run without the areas file gets a warning on the console, while the report text stays the
    // same.
    if (!c.areas_loaded)
      expected_console += "(Zero Traffic Summary) results are questionable without areas.bbs\n";
    EXPECT_EQ(console, expected_console);
  }
}

// A name takes a space and at least 16 columns, and four names fill a line. A longer name is
// printed whole and ends its line early, wherever in the line it stands.
TEST_F(ZeroTrafficReportTest, NamesPerLine) {
  const std::string t16(16, 'p'), t17(17, 'q');
  auto cell = [](const std::string& tag) {
    // The test on the size avoids an unsigned wrap for names longer than 16 characters.
    return " " + tag + std::string(tag.size() < 16 ? 16 - tag.size() : 0, ' ');
  };
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"four fill a line", {"A", "B", "C", "D", "E"},
       {cell("A") + cell("B") + cell("C") + cell("D"), cell("E")}},
      {"16 characters keep the line open", {t16, "B"}, {cell(t16) + cell("B")}},
      {"17 characters end it", {"A", t17, "B"}, {cell("A") + cell(t17), cell("B")}},
      {"also as the first name of a line", {"A", "B", "C", "D", t17, "F"},
       {cell("A") + cell("B") + cell("C") + cell("D"), cell(t17), cell("F")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_run();
    for (const std::string& tag : c.tags) add_areas({{tag}});
    std::vector<std::string> lines = body(report());
    // The first two lines are the count sentence and an empty line; the assertion keeps begin() +
    // 2 within the vector.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.lines);
  }
}

// The list takes the areas as the table holds them at that moment, and the traffic report sorts
// that table. By duplicates B has 3 and A has 1; C and D tie at 0 and come out as C, D although D
// was created first. E is left out because its 10 exceeds the threshold of 5.
TEST_F(ZeroTrafficReportTest, ListFollowsTheTableOrder) {
  const std::vector<AreaValues> areas = {
      {"E", 10}, {"A", 2, 0, 1}, {"D"}, {"C", 3}, {"B", 1, 0, 3},
  };
  struct Case {
    const char* name;
    bool traffic_first;
    std::string names;
  };
  const Case cases[] = {
      {"after the traffic report sorted by duplicates", true,
       " B                A                C                D               "},
      {"in order of creation", false,
       " A                D                C                B               "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_run();
    run.settings.zero_threshold = 5;
    run.settings.area_sort = 'D';
    add_areas(areas);
    // The sort letter is 'D' in both cases, so the order can differ only through the traffic
    // report being asked for.
    run.settings.report_traffic = c.traffic_first;
    run.settings.report_zero = 1;
    run.model = build_report_model(run.console, run.stats, run.settings, run.areas_loaded);
    write_text_reports(out, run.model);
    std::string text = finish_report();
    EXPECT_EQ(split_lines(text, '\n').back(), c.names);
  }
}

TEST_F(ZeroTrafficReportTest, MessagePartsWithAndWithoutQuietAreas) {
  use_messages();
  add_areas({{"BUSY", 3}, {"IDLE"}});
  report_text(out, "before");  // the previous report's open part
  render_zero();
  EXPECT_FALSE(run.messages.message_part_open);
  // The part ends its last line.
  EXPECT_EQ(message(2), centred("EchoMail Processing Log of Activity for 1:234/5") + "\r\rbefore\r");
  std::string subject;
  EXPECT_EQ(message(3, &subject), centred("Zero Traffic Summary") + "\r" +
                                      centred(std::string(20, '=')) + "\r" +
                                      centred("Period: 1994-01-17 to 1994-01-17") +
                                      "\r\r 1 of 2 areas had no traffic during the report period.\r\r"
                                      " IDLE            \r");
  EXPECT_EQ(subject, "(part 2) Zero Traffic Summary for 1:234/5");
  publish_outputs(run);

  // No quiet area: the sentence joins the open part, which stays open.
  fresh_run();
  // Set by hand because use_messages() would fail on the existing folder. No address is given, so
  // this heading ends in "for ".
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/msgs/";
  add_areas({{"BUSY", 3}});
  report_text(out, "before");
  render_zero();
  EXPECT_TRUE(run.messages.message_part_open);
  // The part is still open after rendering and has to be ended before its message is complete.
  message_end_part(out);
  EXPECT_EQ(message(4), centred("EchoMail Processing Log of Activity for ") + "\r\rbefore\r\r" +
                           centred(" All 1 EchoMail areas indicate 1 or more messages") + "\r");
  EXPECT_FALSE(file_exists(run.settings.message_dir + "5.msg"));
  publish_outputs(run);

  // No part open: the sentence starts one under the continued title.
  fresh_run();
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/msgs/";
  run.report.heading.system_address = "1:234/5";
  add_areas({{"BUSY", 3}});
  render_zero();
  message_end_part(out);
  message(5, &subject);
  // The part number starts again at 1 with the new run, while the file numbers go on from the
  // messages already in the folder.
  EXPECT_EQ(subject, "(part 1) Zero Traffic Summary (continued) for 1:234/5");
  publish_outputs(run);
}

TEST_F(ZeroTrafficReportTest, PagingInMessageMode) {
  use_messages();
  // That makes 811 areas: 100 full lines for the first message, 101 for the second, and 7 names on
  // two lines for the third.
  add_quiet_areas(4 * 100 + 4 * 101 + 7);
  std::string text = report();
  std::vector<std::string> names;
  for (int line = 0; line < 100 + 101 + 2; ++line) {
    std::string row;
    // The bound of 811 leaves the last row with three names, 808 to 810.
    for (int k = line * 4; k < line * 4 + 4 && k < 811; ++k) {
      char cell[32];
      std::snprintf(cell, sizeof cell, " AREA%04d        ", k);
      row += cell;
    }
    names.push_back(row);
  }
  const std::string continued = centred("(continued in next message)");
  const std::string period = centred("Period: 1994-01-17 to 1994-01-17");
  const std::string title = centred("Zero Traffic Summary (continued)");
  const std::string underline = centred(std::string(32, '='));

  std::vector<std::string> first = {centred("EchoMail Processing Log of Activity for 1:234/5"),
                                    "",
                                    centred("Zero Traffic Summary"),
                                    centred(std::string(20, '=')),
                                    period,
                                    "",
                                    " 811 of 811 areas had no traffic during the report period.",
                                    ""};
  // A message that is continued ends with an empty line and the notice; the third one has neither.
  first.insert(first.end(), names.begin(), names.begin() + 100);
  first.insert(first.end(), {"", continued});
  std::vector<std::string> second = {title, underline, period, ""};
  second.insert(second.end(), names.begin() + 100, names.begin() + 201);
  second.insert(second.end(), {"", continued});
  std::vector<std::string> third = {title, underline, period, ""};
  third.insert(third.end(), names.begin() + 201, names.end());

  std::string subject;
  EXPECT_EQ(split_lines(message(2), '\r'), first);
  EXPECT_EQ(split_lines(message(3, &subject), '\r'), second);
  EXPECT_EQ(subject, "(part 2) Zero Traffic Summary (continued) for 1:234/5");
  EXPECT_EQ(split_lines(message(4), '\r'), third);
  EXPECT_FALSE(file_exists(run.settings.message_dir + "5.msg"));

  // The report file: one heading and every line of names in one run.
  std::vector<std::string> file_body = body(text);
  // Paging belongs to the messages alone: the file holds the sentence, an empty line and all 203
  // lines of names without a break.
  ASSERT_EQ(file_body.size(), 2u + names.size());
  EXPECT_EQ(std::vector<std::string>(file_body.begin() + 2, file_body.end()), names);
  EXPECT_EQ(text.find("continued"), std::string::npos);
}

}  // namespace
