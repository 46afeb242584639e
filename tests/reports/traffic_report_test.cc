/*
 * Checks the echomail traffic report: its layout, sort orders, shares, markers, footnotes and
 * division into messages. A test fills the run with days first and areas after them, sets the
 * options, and calls report(), which renders and returns the text of the report file. rows() and
 * tag_of() cut the area table out of that text, while row_tags() asks the model directly, because
 * the model keeps quiet areas that the report leaves out. Tests with several cases call
 * fresh_run() before each, so that no days or areas carry over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/report_stage.h"
#include "reports/reports.h"
#include "text_run.h"
#include "stats/tables.h"
#include "report_test_fixture.h"
#include "test_support.h"

namespace {



struct TrafficReportTest : ReportTest {
  // The keys use 28 days to a month, which keeps them different and ascending for any count used
  // here. Day 29 is 1994-02-01; at 400 days the month part reaches 15, so the late keys are no
  // calendar dates but still count as days.
  void add_days(int count) {
    for (int i = 0; i < count; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "1994-%02d-%02d", 1 + i / 28, 1 + i % 28);
      add_date(run.stats, run.console, key);
    }
  }
  // The console is cleared first, so a test that looks at it afterwards sees the output of the
  // report and not that of the setup.
  std::string report() {
    console.clear();
    render_traffic();
    return finish_report();
  }
  // The area rows of a report file: the lines between the rule line and the
  // empty line before the totals.
  static std::vector<std::string> rows(const std::string& text) {
    std::vector<std::string> lines = split_lines(text, '\n');
    std::vector<std::string> found;
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind(" ========================", 0) != 0) ++i;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) found.push_back(lines[i]);
    return found;
  }
  // A row starts with one blank, and the tag runs from there to the next blank. This holds with a
  // filler too, since a blank stands between a shorter tag and its dots.
  static std::string tag_of(const std::string& row) { return row.substr(1, row.find(' ', 1) - 1); }
  // The tags of the model's rows, in the report's order.
  std::vector<std::string> row_tags() {
    std::vector<std::string> tags;
    for (const AreaRow& row : build_traffic_model(run.stats, run_model(), run.settings).rows)
      tags.push_back(row.stats->tag);
    return tags;
  }
};

TEST_F(TrafficReportTest, LayoutExample) {
  add_days(7);
  // Overwrites the keys from add_days so that the period starts on 1994-01-02. The size 11 is ten
  // characters and the closing NUL.
  for (int i = 0; i < 7; ++i) std::snprintf(run.stats.dates.at(i).date, 11, "1994-01-%02d", 2 + i);
  run.settings.filler = '.';
  // The values are tag, inbound, sent, duplicates and the inbound of each day. The daily values
  // add up to the total, for example 40+50+60+30+40+45+35 = 300.
  add_areas({{"TECH.HELP", 300, 0, 4, {40, 50, 60, 30, 40, 45, 35}},
             {"QUIET.ONE", 0, 0, 0, {}},
             {"SYSOP.ONLY", 0, 12, 0, {}},
             {"LOCAL.CHAT", 120, 0, 0, {10, 25, 30, 5, 20, 15, 15}}});
  // Averages are cut, not rounded: 300 over 7 days is 42.86 and shows as 42. The shares are of the
  // 420 inbound messages, so 120 gives 28.57%. QUIET.ONE has no traffic and gets no row. The
  // heading ends after "for " because no system address is set.
  std::string expected =
      "\n"
      "\n"
      "                    EchoMail Processing Log of Activity for \n"
      "\n"
      "                                EchoMail Traffic\n"
      "                                ================\n"
      "                        Period: 1994-01-02 to 1994-01-08\n"
      "\n"
      " AREA NAME                  TOTAL AVERAGE   DUPES MAX/DAY MIN/DAY TRAFFIC\n"
      " ======================== ======= ======= ======= ======= ======= =======\n"
      " LOCAL.CHAT .............     120      17       0      30       5  28.57%   \n"
      " SYSOP.ONLY .............       0       0       0       0       0   0.00%  #\n"
      " TECH.HELP ..............     300      42       4      60      30  71.43% ! \n"
      "\n"
      " ALL AREAS                    420      60       4                 100.00%\n"
      "\n"
      "  ! = duplicate (in 1 area)\n"
      "  # = no inbound traffic but local or duplicate traffic exists (in 1 area)\n";
  EXPECT_EQ(report(), expected);
  EXPECT_EQ(console, "generating report to file " + dir.file(report_name) + "\n");
  // After the first heading the title is left in its continued form, which is the one that later
  // message parts show.
  EXPECT_EQ(run.report.report_title_text, "EchoMail Traffic (continued)");
}

TEST_F(TrafficReportTest, SortKeys) {
  // The mix of small and capital letters, equal counts and a leading '_' is there to separate name
  // order from plain byte order and to force ties.
  const std::vector<AreaValues> areas = {
      {"beta", 14, 0, 2},   {"alpha", 20, 0, 0}, {"GAMMA", 13, 0, 2}, {"Alpha", 6, 0, 7},
      {"delta", 0, 3, 5},   {"quiet", 0, 0, 0},  {"_misc", 35, 0, 0},
  };
  struct Case {
    char key;
    std::vector<std::string> order;  // of the whole table, the quiet area included
  };
  // Names compare as if in capitals: '_' lies above 'Z' but below 'a', so _misc comes last. The
  // counts sort downwards and ties fall back to name order, as with beta and GAMMA at 2 duplicates
  // each. alpha and Alpha are equal as names and keep their order of creation. Key '0' keeps the
  // order of creation for the whole table.
  const Case cases[] = {
      {'N', {"alpha", "Alpha", "beta", "delta", "GAMMA", "quiet", "_misc"}},
      {'I', {"_misc", "alpha", "beta", "GAMMA", "Alpha", "delta", "quiet"}},
      {'D', {"Alpha", "delta", "beta", "GAMMA", "alpha", "quiet", "_misc"}},
      // Averages over 7 days: 20 and 14 both give 2 and stay in name order,
      // 14 and 13 give 2 and 1.
      {'A', {"_misc", "alpha", "beta", "GAMMA", "Alpha", "delta", "quiet"}},
      {'0', {"beta", "alpha", "GAMMA", "Alpha", "delta", "quiet", "_misc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    fresh_run();
    run.settings.area_sort = c.key;
    add_days(7);
    add_areas(areas);
    std::vector<std::string> shown;
    for (const std::string& row : rows(report())) shown.push_back(tag_of(row));
    std::vector<std::string> expected_rows = c.order;
    // The report drops the area without traffic, but the model still lists it, so only the
    // expected rows lose it.
    std::erase(expected_rows, "quiet");
    EXPECT_EQ(shown, expected_rows);
    EXPECT_EQ(row_tags(), c.order);
    // The table keeps its order of creation.
    for (size_t i = 0; i < areas.size(); ++i)
      EXPECT_EQ(run.stats.areas.at(static_cast<int>(i)).tag, areas[i].tag);
  }
}

TEST_F(TrafficReportTest, LargeTableSortsQuickly) {
  add_days(7);
  std::vector<AreaValues> areas;
  // 7919 is prime, so the tags arrive shuffled and all differ unless kAreaCapacity is a multiple
  // of it. Inbound is at least 1, so no area is left out as quiet. i % 5 allows only five
  // duplicate counts, so most comparisons have to be settled by name.
  for (int i = 0; i < kAreaCapacity; ++i) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "AREA%04d", (i * 7919) % kAreaCapacity);
    areas.push_back({tag, static_cast<uint32_t>(1 + i % 97), 0, static_cast<uint32_t>(i % 5)});
  }
  add_areas(areas);
  run.settings.area_sort = 'D';
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> shown = rows(report());
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The limit covers rendering, publishing and reading the file back as well as the sort.
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  ASSERT_EQ(shown.size(), static_cast<size_t>(kAreaCapacity));
  std::vector<AreaRow> sorted = build_traffic_model(run.stats, run_model(), run.settings).rows;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const AreaStats& a = *sorted[i - 1].stats;
    const AreaStats& b = *sorted[i].stats;
    // Duplicates go down, and within equal counts the tags go strictly up, so a tag listed twice
    // would fail too. Plain string comparison is enough because the tags have no small letters.
    ASSERT_TRUE(a.echo_dupes > b.echo_dupes || (a.echo_dupes == b.echo_dupes && a.tag < b.tag));
  }
}

TEST_F(TrafficReportTest, SharesAndTheirFallbacks) {
  struct Case {
    const char* name;
    char key;
    std::vector<AreaValues> areas;
    std::vector<std::string> shares;  // TRAFFIC cells of the rows in report order
  };
  // Shares are of the inbound total, or of the duplicate total under key 'D'. If 'D' finds no
  // duplicates at all it goes back to inbound: 1 and 2 of 3 give 33.33% and 66.67%. With a total
  // of 0 for the chosen count, the shares are 0.00%.
  const Case cases[] = {
      {"inbound share", 'N', {{"A", 1, 0, 0}, {"B", 2, 0, 1}}, {" 33.33%", " 66.67%"}},
      {"duplicate share under D", 'D', {{"A", 1, 0, 0}, {"B", 2, 0, 1}}, {"100.00%", "  0.00%"}},
      {"D without duplicates", 'D', {{"A", 1, 0, 0}, {"B", 2, 0, 0}}, {" 33.33%", " 66.67%"}},
      {"no inbound anywhere", 'N', {{"A", 0, 5, 0}, {"B", 0, 0, 3}}, {"  0.00%", "  0.00%"}},
      {"no-inbound area under D", 'D', {{"A", 0, 0, 3}, {"B", 4, 0, 1}}, {" 75.00%", " 25.00%"}},
      // 23 of 160 is 14.375 percent: below it in double, above it in single precision.
      {"single precision", 'N', {{"A", 23, 0, 0}, {"B", 137, 0, 0}}, {" 14.38%", " 85.62%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_run();
    run.settings.area_sort = c.key;
    add_days(1);
    add_areas(c.areas);
    std::string text = report();
    std::vector<std::string> shares;
    // A row ends in a share of 7 characters and 3 for the markers, hence the last 10 characters
    // cut to 7.
    for (const std::string& row : rows(text)) shares.push_back(row.substr(row.size() - 10, 7));
    EXPECT_EQ(shares, c.shares);
    // The totals row says 100.00% even where no area has inbound and the rows all show 0.00%.
    EXPECT_NE(text.find(" 100.00%\n"), std::string::npos);
  }
}

TEST_F(TrafficReportTest, QuietAreasAreLeftOut) {
  struct Case {
    uint32_t threshold;
    std::vector<std::string> shown;  // tag and markers
  };
  // FIVES has 5 sent and 5 duplicates to show that counts are not added together before the
  // comparison. LOW has few inbound but many sent messages.
  const std::vector<AreaValues> areas = {
      {"D1", 0, 0, 1},   {"DUPES6", 0, 0, 6}, {"FIVES", 0, 5, 5}, {"IN1", 1, 0, 0},
      {"IN6", 6, 0, 0},  {"LOW", 3, 50, 0},   {"S1", 0, 1, 0},    {"SENT6", 0, 6, 0},
      {"ZERO", 0, 0, 0},
  };
  // A count must be above the threshold, not equal to it. The sent count matters only for an area
  // without inbound: at 5, SENT6 is shown but LOW, with 3 in and 50 sent, is not. The last two
  // characters are '!' for duplicates and '#' for no inbound.
  const Case cases[] = {
      {0, {"D1 !#", "DUPES6 !#", "FIVES !#", "IN1   ", "IN6   ", "LOW   ", "S1  #", "SENT6  #"}},
      {5, {"DUPES6 !#", "IN6   ", "SENT6  #"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    fresh_run();
    run.settings.zero_threshold = c.threshold;
    add_days(1);
    add_areas(areas);
    std::vector<std::string> shown;
    for (const std::string& row : rows(report()))
      shown.push_back(tag_of(row) + " " + row.substr(row.size() - 2));
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(TrafficReportTest, NoInboundRowAndAllQuiet) {
  add_days(3);
  add_areas({{"SENT.ONLY", 0, 9, 0, {}}, {"IDLE", 0, 0, 0, {}}});
  std::vector<std::string> shown = rows(report());
  ASSERT_EQ(shown.size(), 1u);
  // With no filler set, blanks pad the name to 24 characters. The 9 sent messages appear in no
  // column; only the '#' tells of them.
  EXPECT_EQ(shown[0], " SENT.ONLY" + std::string(16, ' ') +
                          "      0       0       0       0       0   0.00%  #");

  fresh_run();
  add_days(3);
  add_areas({{"IDLE", 0, 0, 0, {}}});
  std::string text = report();
  EXPECT_TRUE(rows(text).empty());
  // With all areas quiet, the empty line and the totals follow the rule line directly, and the
  // zero total does not stop the report.
  EXPECT_NE(text.find(" =======\n\n ALL AREAS                      0       0       0                 "
                      "100.00%\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "100.00%\n");  // the last line: no footnotes
}

TEST_F(TrafficReportTest, Footnotes) {
  struct Case {
    int dupe_marked;
    int no_inbound_marked;
    std::string tail;  // after the totals row
  };
  // A footnote appears only if its marker was used, '!' before '#', and the empty line before them
  // only if there is at least one. One area is "area", two or more are "areas".
  const Case cases[] = {
      {0, 0, ""},
      {1, 0, "\n  ! = duplicate (in 1 area)\n"},
      {2, 0, "\n  ! = duplicate (in 2 areas)\n"},
      {0, 1, "\n  # = no inbound traffic but local or duplicate traffic exists (in 1 area)\n"},
      {3, 2,
       "\n  ! = duplicate (in 3 areas)\n"
       "  # = no inbound traffic but local or duplicate traffic exists (in 2 areas)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dupe_marked) + "/" + std::to_string(c.no_inbound_marked));
    fresh_run();
    add_days(1);
    std::vector<AreaValues> areas = {{"PLAIN", 5, 0, 0}};
    // The D areas have inbound and the N areas no duplicates, so an area counts in one footnote
    // only and the two numbers can be checked apart.
    for (int i = 0; i < c.dupe_marked; ++i) areas.push_back({"D" + std::to_string(i), 5, 0, 1});
    for (int i = 0; i < c.no_inbound_marked; ++i)
      areas.push_back({"N" + std::to_string(i), 0, 4, 0});
    add_areas(areas);
    std::string text = report();
    size_t totals = text.find(" ALL AREAS ");
    ASSERT_NE(totals, std::string::npos);
    EXPECT_EQ(text.substr(text.find('\n', totals) + 1), c.tail);
  }
}

TEST_F(TrafficReportTest, NameFieldWidths) {
  run.settings.filler = '.';
  add_days(1);
  const std::string t22(22, 'a'), t23(23, 'b'), t24(24, 'c'), t25(25, 'd');
  // The name field is 24 wide. A tag of 22 leaves room for a blank and one dot, a tag of 23 only
  // for the blank, and 24 fills it. A tag of 25 is not cut and pushes the figures one column to
  // the right.
  add_areas({{"", 1, 0, 0}, {t22, 1, 0, 0}, {t23, 1, 0, 0}, {t24, 1, 0, 0}, {t25, 1, 0, 0}});
  std::vector<std::string> shown = rows(report());
  const std::string figures = "       1       1       0       0       0  20.00%   ";
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0], "  ......................." + figures);
  EXPECT_EQ(shown[1], " " + t22 + " ." + figures);
  EXPECT_EQ(shown[2], " " + t23 + " " + figures);
  EXPECT_EQ(shown[3], " " + t24 + figures);
  EXPECT_EQ(shown[4], " " + t25 + figures);
}

TEST_F(TrafficReportTest, DayMaximumAndMinimumOverEveryDay) {
  struct Case {
    int days;
    bool every_day;  // traffic on every day: the minimum is the quietest day's
    std::string row;
  };
  // The row gives total, average, duplicates, maximum and minimum. For 41 days of 1 to 41 the
  // total is 41 * 42 / 2 = 861 and the average 21; the maximum lies on the last day, so a scan
  // that stopped early would miss it.
  const Case cases[] = {
      {3, false, " AREA" + std::string(21, ' ') + "     16       5       0       9       0 100.00%   "},
      {41, false, " AREA" + std::string(21, ' ') + "    871      21       0      41       0 100.00%   "},
      {41, true, " AREA" + std::string(21, ' ') + "    861      21       0      41       1 100.00%   "},
      {400, true, " AREA" + std::string(21, ' ') + "  80200     200       0     400       1 100.00%   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    fresh_run();
    add_days(c.days);
    std::vector<uint32_t> daily(static_cast<size_t>(c.days));
    uint32_t total = 0;
    for (int k = 0; k < c.days; ++k) total += daily[k] = static_cast<uint32_t>(k + 1);
    if (!c.every_day) {
      // Swaps the first three days, 1 + 2 + 3, for 9 + 0 + 7 and keeps the total in step: 861
      // becomes 871. The day with 0 must then give a minimum of 0. For three days the maximum is
      // the first day's 9.
      total += 9 - daily[0] - daily[1] + 7 - daily[2];
      daily[0] = 9;
      daily[1] = 0;
      daily[2] = 7;
    }
    add_areas({{"AREA", total, 0, 0, daily}});
    std::vector<std::string> shown = rows(report());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.row);
    EXPECT_EQ(console.find("dates used"), std::string::npos);
  }
}

TEST_F(TrafficReportTest, MessagePartsOfAHundredAndOneRows) {
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/msgs/";
  // The directory has to exist before the report writes messages into it.
  ASSERT_TRUE(std::filesystem::create_directory(run.settings.message_dir));
  run.report.heading.system_address = "1:234/5";
  add_days(2);
  std::vector<AreaValues> areas;
  for (int i = 0; i < 250; ++i) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "AREA%03d", i);
    areas.push_back({tag, 2, 0, 0, {1, 1}});
  }
  add_areas(areas);
  // This text takes 2.msg as part 1, so the traffic report must start a message of its own: 3.msg,
  // part 2.
  report_text(out, "previous report");  // an open part, which the report must end
  report_end_line(out);
  std::string text = report();

  // The report file: the heading once and all rows without interruption.
  std::vector<std::string> file_rows = rows(text);
  ASSERT_EQ(file_rows.size(), 250u);
  EXPECT_EQ(file_rows[0],
            " AREA000" + std::string(18, ' ') + "      2       1       0       1       1   0.40%   ");
  EXPECT_EQ(file_rows[249].substr(0, 8), " AREA249");
  EXPECT_EQ(text.find("EchoMail Traffic"), text.rfind("EchoMail Traffic"));
  EXPECT_EQ(text.find("continued"), std::string::npos);
  std::vector<std::string> file_lines = split_lines(text, '\n');
  // The totals are the last line only because no area here has a marker and so no footnotes
  // follow.
  const std::string totals = file_lines.back();
  EXPECT_EQ(totals.substr(0, 11), " ALL AREAS ");

  // Splits a message file into its subject, read from byte 72 up to its NUL, and its body after
  // the header. The body's lines end in '\r' and one NUL closes it, which is cut off. A file that
  // is too short gives an empty result instead of an ASSERT, which cannot be used in a function
  // that returns a value.
  auto part = [&](int number, std::string& subject) {
    std::string m = read_file(run.settings.message_dir + std::to_string(number) + ".msg");
    EXPECT_GT(m.size(), kMessageHeaderSize);
    if (m.size() <= kMessageHeaderSize) return std::vector<std::string>();
    EXPECT_EQ(m.back(), '\0');
    subject = std::string(m.c_str() + 72);
    return split_lines(m.substr(kMessageHeaderSize, m.size() - kMessageHeaderSize - 1), '\r');
  };
  const std::string period = std::string(24, ' ') + "Period: 1994-01-01 to 1994-01-02";
  const std::string heads =
      " AREA NAME                  TOTAL AVERAGE   DUPES MAX/DAY MIN/DAY TRAFFIC";
  const std::string rule =
      " ======================== ======= ======= ======= ======= ======= =======";
  const std::string continued = std::string(27, ' ') + "(continued in next message)";
  struct Part {
    int number;
    const char* subject;
    std::string title;
    int from, to;  // rows
  };
  // A part takes at most 101 rows, so 250 rows give 101, 101 and 48. The parts after the first
  // carry the continued title in the subject as well as in the body.
  const Part parts[] = {
      {3, "(part 2) EchoMail Traffic for 1:234/5", "EchoMail Traffic", 0, 101},
      {4, "(part 3) EchoMail Traffic (continued) for 1:234/5", "EchoMail Traffic (continued)",
       101, 202},
      {5, "(part 4) EchoMail Traffic (continued) for 1:234/5", "EchoMail Traffic (continued)",
       202, 250},
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.number);
    std::string subject;
    std::vector<std::string> lines = part(p.number, subject);
    EXPECT_EQ(subject, p.subject);
    // Titles are centred on column 40: the 16 characters of "EchoMail Traffic" start after 32
    // blanks, the 28 of the continued title after 26.
    size_t indent = 40 - p.title.size() / 2;
    std::vector<std::string> expected = {std::string(indent, ' ') + p.title,
                                         std::string(indent, ' ') + std::string(p.title.size(), '='),
                                         period, "", heads, rule};
    for (int i = p.from; i < p.to; ++i) expected.push_back(file_rows[static_cast<size_t>(i)]);
    // A part with more rows to come closes with the continuation note; the last one closes with
    // the totals instead.
    if (p.to < 250) {
      expected.insert(expected.end(), {"", continued});
    } else {
      expected.insert(expected.end(), {"", totals});
    }
    EXPECT_EQ(lines, expected);
  }
  // The three parts are all there is: the last rows and the totals leave no further message open.
  EXPECT_FALSE(file_exists(run.settings.message_dir + "6.msg"));
}

}  // namespace
