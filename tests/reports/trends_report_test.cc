/*
 * Checks the traffic trends report: the tables by month, hour and weekday, its division into
 * messages, and the closing sections on rising and falling areas and silent links. Days and their
 * hours go into the run's statistics, and report() orders them, builds the trends model and
 * renders it. The comparison and the silent links are not worked out from those days: a test puts
 * them straight into compare and last_days, which report() passes on as they stand. Both keep
 * their content between calls within a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/trends_report.h"
#include "report_test_fixture.h"

namespace {

// Half the length is taken from 40, so the 14 characters of "Traffic Trends" get 33 blanks. The
// subtraction is unsigned, so the text must not be longer than 81 characters.
std::string centred(const std::string& text) { return std::string(40 - text.size() / 2, ' ') + text; }

struct TrendsReportTest : ReportTest {
  // A day with its inbound echomail, all of it in `hour`, and one run then.
  void add_day(const char* key, uint32_t in, int hour) {
    add_date(run.stats, run.console, key);
    DateStats& day = run.stats.dates.current_record();
    day.echo_in = in;
    day.run_count = 1;
    // The hours are kept apart from the day's own counters and are found by the day's id. Inbound
    // and runs are therefore set in both places, or the month and hour tables would disagree.
    HoursOfDay& hours = day_hours_row(run.stats.hours, day.id);
    hours.echo_in[hour] = in;
    hours.runs[hour] = 1;
  }
  CompareModel compare;
  LastDaysModel last_days;
  // The days are ordered before the trends model is built, so a test may add them in any order.
  // Unlike its counterpart for the traffic report, this does not clear the console, so the output
  // of the setup stays in it.
  std::string report() {
    order_dates(run.stats);
    run_model();
    trends_report(out, build_trends_model(run.stats, true), compare, last_days);
    return finish_report();
  }
  // The lines from the first that begins with `from`, `count` of them.
  static std::vector<std::string> lines_from(const std::vector<std::string>& lines,
                                             const std::string& from, size_t count) {
    // Takes the first match only and stops at the end of the text, so a short or missing section
    // gives fewer lines or none, and the caller's comparison fails.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].starts_with(from))
        return std::vector<std::string>(lines.begin() + static_cast<long>(i),
                                        lines.begin() + static_cast<long>(std::min(i + count, lines.size())));
    return {};
  }
};

TEST_F(TrendsReportTest, MonthsHoursAndWeekdays) {
  add_day("03-30-1994", 10, 2);  // a Wednesday
  add_day("1994-03-31", 20, 2);
  add_day("1994-05-02", 7, 23);  // a Monday; April has no day
  add_day("NOT-A-DATE", 5, 23);
  // A day without its hours: in its month, not in the hours.
  add_date(run.stats, run.console, "1994-05-03");
  run.stats.dates.current_record().echo_in = 100;
  // The day keeps its 100 inbound messages in May and in the total, but must not add to an hour or
  // a weekday.
  mark_hours_not_known(run.stats.hours, run.stats.dates.current_record().id);

  std::vector<std::string> lines = split_lines(report(), '\n');
  // April has no days but keeps a row of zeros. May has 7 + 100 = 107 over 2 days, and 53.5 is cut
  // to 53. NOT-A-DATE sorts last and ends the period, yet it is in no month, so the total counts 4
  // days and 137 messages. The busiest hour, 02:00 with 30, has the full bar of 50 stars.
  std::vector<std::string> head = {
      "",
      "",
      centred("EchoMail Processing Log of Activity for "),
      "",
      centred("Traffic Trends"),
      centred("=============="),
      centred("Period: 1994-03-30 to NOT-A-DATE"),
      "",
      " MONTH    DAYS    INBOUND   AVERAGE   OUTBOUND     DUPES   PACKETS    RUNS",
      " ======= ===== ========== ========= ========== ========= ========= =======",
      " 1994-03     2         30        15          0         0         0       2",
      " 1994-04     0          0         0          0         0         0       0",
      " 1994-05     2        107        53          0         0         0       1",
      "",
      " ALL         4        137        34          0         0         0       3",
      "",
      " Hours not known for 1 day (left out of the hours and weekdays).",
      "",
      " HOUR     INBOUND    RUNS",
      " ===== ========== =======",
      " 00:00          0       0",
      " 01:00          0       0",
      " 02:00         30       2 **************************************************",
  };
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())),
            head);
  // Every day with its hours counts in them, a day that is no date too.
  EXPECT_EQ(lines_from(lines, " 23:00", 1),
            std::vector<std::string>{" 23:00         12       2 ********************"});
  // The longest weekday bar is 30 stars, for the 20 of Thursday; Monday's 7 / 20 * 30 = 10.5 is
  // rounded to 11. 1994-05-03 was a Tuesday, but its hours are not known, so Tuesday stays at 0.
  std::vector<std::string> weekdays = {
      " WEEKDAY    DAYS    INBOUND   AVERAGE    RUNS",
      " ========= ===== ========== ========= =======",
      " Monday        1          7         7       1 ***********",
      " Tuesday       0          0         0       0",
      " Wednesday     1         10        10       1 ***************",
      " Thursday      1         20        20       1 ******************************",
  };
  EXPECT_EQ(lines_from(lines, " WEEKDAY", 6), weekdays);
  // A key that is no date has no weekday, so NOT-A-DATE must not turn up in this last row either.
  EXPECT_EQ(lines_from(lines, " Sunday", 1),
            std::vector<std::string>{" Sunday        0          0         0       0"});
  // The console writes "1 days" where the report has "1 day". Only the end is compared, because
  // the setup may have written lines before it.
  EXPECT_TRUE(console.ends_with("\nhours not known for 1 days\n")) << console;
}

TEST_F(TrendsReportTest, PagingInMessageMode) {
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/msgs/";
  ASSERT_TRUE(std::filesystem::create_directory(run.settings.message_dir));
  run.report.heading.system_address = "1:234/5";
  // 100 months, one day each.
  for (int m = 0; m < 100; ++m) {
    char key[16];
    // Counts the months from 1990-01: m = 99 gives 1990 + 8 and month 4, the 1998-04-01 that ends
    // the period below.
    std::snprintf(key, sizeof key, "%04d-%02d-01", 1990 + m / 12, m % 12 + 1);
    add_day(key, 1, 0);
  }
  std::string text = report();
  const std::string title = centred("Traffic Trends (continued)");
  const std::string period = centred("Period: 1990-01-01 to 1998-04-01");

  // Rows 1 to 101 (the 100 months and the first hour) fill the first part;
  // the next part repeats the heading with the hours' column heads.
  std::vector<std::string> first = split_lines(message_body(run.settings.message_dir + "2.msg"), '\r');
  ASSERT_GE(first.size(), 3u);
  // The last row before the break is the first of the hours, so the break falls inside the second
  // table. The third line from the end is that row, followed by an empty line and the note.
  EXPECT_EQ(first[first.size() - 3], " 00:00        100     100 **************************************************");
  EXPECT_EQ(first[first.size() - 2], "");
  EXPECT_EQ(first.back(), centred("(continued in next message)"));
  std::vector<std::string> second = split_lines(message_body(run.settings.message_dir + "3.msg"), '\r');
  // The underline is as long as the title without its indent, which is the part from the first 'T'
  // on.
  std::vector<std::string> second_head = {title,
                                          centred(std::string(title.size() - title.find('T'), '=')),
                                          period,
                                          "",
                                          " HOUR     INBOUND    RUNS",
                                          " ===== ========== =======",
                                          " 01:00          0       0"};
  ASSERT_GE(second.size(), second_head.size());
  EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 7), second_head);
  // The other 23 hours and the 7 weekdays fit into the second message, so there is no third.
  EXPECT_FALSE(file_exists(run.settings.message_dir + "4.msg"));
  // The report file is not broken.
  EXPECT_EQ(text.find("continued"), std::string::npos);
}

// With --compare the rising and falling areas, then the silent links and
// dead areas, the longest silent first; a text from another system is shown
// with its control characters as '?'.
TEST_F(TrendsReportTest, RisingFallingAndSilent) {
  add_day("1994-03-30", 10, 2);
  compare.compared = true;
  compare.first_day = "1994-02-28";
  compare.last_day = "1994-03-29";
  compare.complete = true;
  // The literal is split after \x01 because a hexadecimal escape takes every hex digit that
  // follows, and the 'A' of AREA is one. The second area had nothing in the period before, which
  // leaves no base for a percentage.
  compare.rising = {{"GROW.ING", 120, 100}, {"NEW\x01" "AREA", 7, 0}};
  compare.falling = {};
  last_days.silent_days = 7;
  last_days.end_day = "1994-03-30";
  // The day counts are given here, not computed. They match end_day: 1994-01-30 to 1994-03-30 is 1
  // + 28 + 30 = 59 days.
  last_days.silent_links = {{"2:250/9", "1994-01-30", 59}};
  last_days.dead_areas = {{"OLD.AREA", "1993-12-31", 89}, {"QUIET", "1994-03-20", 10}};
  std::vector<std::string> lines = split_lines(report(), '\n');
  // 120 against 100 gives +20 and +20.00%, while an area with 0 before shows "new" instead of a
  // percentage. The empty falling list gives one sentence in place of a table.
  std::vector<std::string> want = {
      " Inbound echomail against the period before, 1994-02-28 to 1994-03-29.",
      "",
      " AREAS RISING MOST           INBOUND     BEFORE     CHANGE    PERCENT",
      " ======================== ========== ========== ========== ==========",
      " GROW.ING                        120        100        +20    +20.00%",
      " NEW?AREA                          7          0         +7        new",
      "",
      " No area fell.",
      "",
      " Links and areas silent for 7 days or more up to 1994-03-30:",
      "",
      " SILENT LINKS             LAST PACKET    DAYS",
      " ======================== ============ ======",
      " 2:250/9                  1994-01-30       59",
      "",
      " DEAD AREAS               LAST TRAFFIC   DAYS",
      " ======================== ============ ======",
      " OLD.AREA                 1993-12-31       89",
      " QUIET                    1994-03-20       10",
  };
  EXPECT_EQ(lines_from(lines, " Inbound echomail against", want.size()), want);
  // Nothing may follow the dead areas, so the last line of the report has to be the last one
  // wanted.
  EXPECT_EQ(lines.back(), want.back());

  // Without --compare, and with nothing silent.
  compare = CompareModel{};
  // silent_days and end_day stay set, because the sentence for empty lists still names the 7 days
  // and the date.
  last_days.silent_links.clear();
  last_days.dead_areas.clear();
  lines = split_lines(report(), '\n');
  EXPECT_TRUE(lines_from(lines, " Inbound echomail against", 1).empty());
  EXPECT_EQ(lines.back(), " No link or area silent for 7 days or more up to 1994-03-30.");
}

}  // namespace
