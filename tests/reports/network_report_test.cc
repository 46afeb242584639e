/*
 * Compares the network report with expected text: headings, column widths, choice and order of
 * rows, traffic shares, and the split into message parts. A test sets its options on a new run,
 * fills the node table, renders, and then reads the file through report() or body(), which end the
 * outputs first. A test that needs a second run calls start_run() again, since tables, settings
 * and console text would carry over otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "text_run.h"
#include "stats/tables.h"
#include "report_test_fixture.h"
#include "test_support.h"

namespace {

using Node = NodeValues;


struct NetworkReportTest : ReportTest {
  void SetUp() override { start_run(); }
  // Separate from SetUp so that a test can start over. The console text is cleared last, so it
  // holds just what the test itself causes.
  void start_run() {
    fresh_run();
    run.settings.filler = '.';
    run.report.heading.system_address = "2:250/1";
    add_date(run.stats, run.console, "1994-01-17");
    console.clear();
  }
  void fill(const std::vector<Node>& nodes) { add_nodes(run.stats, run.console, nodes); }
  std::string report() { return finish_report(); }
  // The lines after the rule line of the column heads.
  std::vector<std::string> body() {
    std::vector<std::string> lines = split_lines(report(), '\n');
    // Ten lines come first: eight of kHeadingLines, counting its empty ones, and the two of
    // kHeads.
    return std::vector<std::string>(lines.begin() + 10, lines.end());
  }
};

// The lines are centred in 80 columns: the period has 32 characters and so 24 spaces before it. An
// odd space goes to the left, as with the title's 31 characters after 25 spaces.
const std::string kHeadingLines =
    "\n\n"
    "                 EchoMail Processing Log of Activity for 2:250/1\n"
    "\n"
    "                         Inbound Distribution Statistics\n"
    "                         ===============================\n"
    "                        Period: 1994-01-17 to 1994-01-17\n"
    "\n";
const std::string kHeads =
    " NET ADDRESS           PACKETS  ECHO IN    DUPES   NET IN  TRAFFIC\n"
    " ================ ============ ======== ======== ======== ========\n";

}  // namespace

TEST_F(NetworkReportTest, LayoutExample) {
  // The shares are of 102400 + 51200 = 153600 packet bytes. The address 2:250/1 has nothing but
  // dest_bytes, which earn no row, and the 20 echo sent stay out of sight without the outbound
  // column.
  fill({{"1:234/5", 102400, 350, 20, 2, 3}, {"1:234/7", 51200, 150}, {"2:250/1", 0, 0, 0, 0, 0, 999}});
  render_network();
  EXPECT_EQ(report(), kHeadingLines + kHeads +
                          " 1:234/5 ........       102400      350        2        3   66.67%\n"
                          " 1:234/7 ........        51200      150        0        0   33.33%\n"
                          "\n"
                          " TOTALS:                153600      500        2        3  100.00%\n");
  EXPECT_EQ(run.report.report_title_text, "Inbound Distribution Statistics (continued)");
}

TEST_F(NetworkReportTest, NoRowsLeaveTheTotals) {
  // Neither dest_bytes nor netmail_out makes a row. The 100.00% of the totals is there even with
  // nothing to share out.
  fill({{"2:250/1", 0, 0, 0, 0, 0, 999, 4}});
  render_network();
  EXPECT_EQ(report(), kHeadingLines + kHeads + "\n" +
                          " TOTALS:                     0        0        0        0  100.00%\n");
}

TEST_F(NetworkReportTest, AddressFieldAndOutboundColumn) {
  run.settings.show_outbound = 1;
  // The address field is 16 wide: the address, a space, then filler up to the edge, so local/unk
  // gets six dots. Shares are of 35 packet bytes, for instance 9 / 35 = 25.71%.
  fill({{"1:234/56789.123", 9},    // 15 characters: a space, no filler
        {"1:234/5678.1234", 8},
        {"1:234/5678.12345", 7},   // 16: neither
        {"1:234/5678.123456", 6},  // 17: pushes the row right
        {"1:23/4.5678", 5},
        {"local/unk", 0, 0, 4},    // only sent: a row of zeros
        {"9:9/9", 0, 0, 0, 0, 0, 7, 7}});
  render_network();
  std::vector<std::string> lines = split_lines(report(), '\n');
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[8], " NET ADDRESS           PACKETS  ECHO IN ECHO OUT    DUPES   NET IN  TRAFFIC");
  EXPECT_EQ(lines[9], " ================ ============ ======== ======== ======== ======== ========");
  std::vector<std::string> rows(lines.begin() + 10, lines.end());
  EXPECT_EQ(rows, (std::vector<std::string>{
      " 1:234/56789.123             9        0        0        0        0   25.71%",
      " 1:234/5678.1234             8        0        0        0        0   22.86%",
      " 1:234/5678.12345            7        0        0        0        0   20.00%",
      " 1:234/5678.123456            6        0        0        0        0   17.14%",
      " 1:23/4.5678 ....            5        0        0        0        0   14.29%",
      " local/unk ......            0        0        4        0        0    0.00%",
      "",
      " TOTALS:                    35        0        4        0        0  100.00%",
  }));
}

TEST_F(NetworkReportTest, HiddenOutboundStillKeepsTheRow) {
  // Echo sent counts for the choice of rows even while its column is off, which leaves a row of
  // zeros; netmail_out doesn't count.
  fill({{"1:1/1", 0, 0, 4}, {"1:1/2", 0, 0, 0, 0, 0, 0, 9}});
  render_network();
  EXPECT_EQ(body(), (std::vector<std::string>{
      " 1:1/1 ..........            0        0        0        0    0.00%",
      "",
      " TOTALS:                     0        0        0        0  100.00%",
  }));
}

TEST_F(NetworkReportTest, ShareByKeyAndFallbacks) {
  // Dupes and echo in give the share when they are the sort key and their total isn't zero;
  // otherwise packet bytes do, also for O: there 30 of 40 gives 75%, where the sent counts 2 of 3
  // would give 66.67%. In the wrapped case 0xFFFFFFFF + 2 leaves a total of 1, and single
  // precision rounds 4294967295 up to 4294967296.
  struct Case {
    const char* name;
    char key;
    std::vector<Node> nodes;
    std::vector<std::string> shares;  // TRAFFIC of each row in row order
  } cases[] = {
      // 23/160 is 14.375 exactly; in single precision it lies above and
      // rounds up, in double precision below.
      {"single precision", 'P', {{"1:1/1", 90}, {"1:1/2", 47}, {"1:1/3", 23}},
       {"  56.25%", "  29.38%", "  14.38%"}},
      {"dupes", 'D', {{"1:1/1", 10, 0, 0, 1}, {"1:1/2", 30, 0, 0, 3}}, {"  75.00%", "  25.00%"}},
      {"no dupes: packets", 'D', {{"1:1/1", 10, 5}, {"1:1/2", 30, 1}}, {"  75.00%", "  25.00%"}},
      {"echo in", 'I', {{"1:1/1", 10, 1}, {"1:1/2", 30, 2}}, {"  66.67%", "  33.33%"}},
      {"no echo in: packets", 'I', {{"1:1/1", 10, 0, 0, 9}, {"1:1/2", 30}},
       {"  75.00%", "  25.00%"}},
      {"echo in ignored for O", 'O', {{"1:1/1", 10, 9, 1}, {"1:1/2", 30, 0, 2}},
       {"  75.00%", "  25.00%"}},
      {"no packets", 'P', {{"1:1/1", 0, 5}, {"1:1/2", 0, 0, 0, 0, 2}}, {"   0.00%", "   0.00%"}},
      // The total packet bytes wrap to 1.
      {"wrapped totals", 'P', {{"1:1/1", 0xFFFFFFFF}, {"1:1/2", 2}}, {"429496729600.00%", " 200.00%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_run();
    run.settings.net_sort = c.key;
    fill(c.nodes);
    render_network();
    std::vector<std::string> rows = body();
    // The two extra lines are the empty one and the totals. A mismatch stops the test here, since
    // the loop indexes both vectors.
    ASSERT_EQ(rows.size(), c.shares.size() + 2);
    for (size_t i = 0; i < c.shares.size(); ++i)
      EXPECT_EQ(rows[i].substr(rows[i].size() - c.shares[i].size()), c.shares[i]) << rows[i];
    EXPECT_EQ(rows.back().substr(rows.back().size() - 8), " 100.00%");
  }
}

TEST_F(NetworkReportTest, MessagePartsOfAHundredAndOneRows) {
  std::vector<Node> nodes;
  // Packet bytes fall from 1000 to 851, so the sorted rows keep this order. Their sum is 138825,
  // which makes the first share 0.72%.
  for (int i = 0; i < 150; ++i) nodes.push_back({"1:1/" + std::to_string(i), 1000u - i, 1});
  fill(nodes);
  render_network();
  std::string plain = report();

  start_run();
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.file("");
  fill(nodes);
  render_network();
  EXPECT_EQ(report(), plain);
  EXPECT_EQ(run.messages.message_part_open, 0);
  EXPECT_EQ(console, "generating report to file " + dir.file("OUT.RPT") + "\n" +
                     "writing message part 1 to " + dir.file("2.MSG") +
                     " [Inbound Distribution Statistics]\n"
                     "writing message part 2 to " + dir.file("3.MSG") +
                     " [Inbound Distribution Statistics (continued)]\n");

  // The file: the heading once and all rows in one run.
  std::vector<std::string> file_lines = split_lines(plain, '\n');
  ASSERT_EQ(file_lines.size(), 10u + 150 + 2);
  EXPECT_EQ(file_lines[10], " 1:1/0 ..........         1000        1        0        0    0.72%");
  EXPECT_EQ(file_lines[159], " 1:1/149 ........          851        1        0        0    0.61%");

  // Message lines end in a carriage return, unlike those of the report file. The console shows the
  // name as 2.MSG, while the file is read as 2.msg.
  auto part = [&](int number) {
    return split_lines(message_body(dir.file(std::to_string(number) + ".msg")), '\r');
  };
  std::vector<std::string> first = part(2);
  // Run heading (address, empty), report heading (title, rule, period,
  // empty, heads, rule), 101 rows, an empty line and the marker.
  ASSERT_EQ(first.size(), 2u + 6 + 101 + 2);
  EXPECT_EQ(first[0], "                 EchoMail Processing Log of Activity for 2:250/1");
  // Both are the 101st row: it follows 2 + 6 heading lines in the message and ten in the file.
  EXPECT_EQ(first[108], file_lines[110]);
  EXPECT_EQ(first[109], "");
  EXPECT_EQ(first[110], "                           (continued in next message)");

  std::vector<std::string> second = part(3);
  // A later part repeats the report heading but not the run heading, and carries the remaining 49
  // rows.
  ASSERT_EQ(second.size(), 6u + 49 + 2);
  EXPECT_EQ(second[0], "                   Inbound Distribution Statistics (continued)");
  EXPECT_EQ(second[1], "                   ===========================================");
  EXPECT_EQ(second[2], file_lines[6]);
  EXPECT_EQ(second[3], "");
  EXPECT_EQ(second[4] + "\n" + second[5] + "\n", kHeads);
  EXPECT_EQ(std::vector<std::string>(second.begin() + 6, second.end()),
            std::vector<std::string>(file_lines.begin() + 111, file_lines.end()));
}
