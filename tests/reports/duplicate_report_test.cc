/*
 * Checks the duplicate statistics report, both as a report file and as numbered messages. A test
 * fills the run's tables through fill, calls render_dupes and compares the text line by line.
 * Layout, order and totals are checked on the plain report; the later tests check where messages
 * are cut into parts, by continuation lines or by text size. Settings and entries belong to one
 * run, so a test with several cases calls start_run before each case and changes settings after
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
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

// One node of the report: its address and its area tags with their duplicate counts, in the order
// they are added.
struct Dupes {
  std::string address;
  std::vector<std::pair<std::string, uint32_t>> entries;
};


struct DuplicateReportTest : ReportTest {
  void SetUp() override { start_run(); }
  void start_run() {
    fresh_run();
    run.settings.filler = '.';
    add_date(run.stats, run.console, "1994-01-17");
    // Drops whatever adding the date put on the console.
    console.clear();
  }
  void fill(const std::vector<Dupes>& nodes) {
    for (const Dupes& n : nodes) {
      // The new node becomes the current one, which the two calls below rely on.
      add_node(run.stats, run.console, n.address);
      for (const auto& [tag, count] : n.entries) {
        add_dupe_count(run.stats, run.stats.nodes.current, tag, count);
        // The node's own total is kept apart from its list of entries, so both are raised by the
        // same count.
        run.stats.nodes.current_record().echo_dupes += count;
      }
    }
    // Comes once, after the last entry of the last node and before rendering.
    settle_dupe_lists(run.stats);
  }
  std::string report() { return finish_report(); }
  // The lines after the heading's empty line.
  std::vector<std::string> body() {
    std::vector<std::string> lines = split_lines(report(), '\n');
    // kHeading is eight lines long, so a change there must be followed here. The two empty lines
    // before the first block are kept in the result.
    return std::vector<std::string>(lines.begin() + 8, lines.end());
  }
  std::string message(int number) { return message_body(dir.file(std::to_string(number) + ".msg")); }
};

const std::string kHeading =
    "\n\n"
    "                    EchoMail Processing Log of Activity for \n"
    "\n"
    "                              Duplicate Statistics\n"
    "                              ====================\n"
    "                        Period: 1994-01-17 to 1994-01-17\n"
    "\n";

// Entries named E001, E002 and so on, one duplicate each.
std::vector<std::pair<std::string, uint32_t>> numbered_entries(int count) {
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (int i = 1; i <= count; ++i) {
    // Tags up to E999 take four characters and the closing NUL. Being short, they fill lines three
    // to a row, which the part tests count on.
    char tag[8];
    std::snprintf(tag, sizeof tag, "E%03d", i);
    entries.emplace_back(tag, 1);
  }
  return entries;
}

}  // namespace

TEST_F(DuplicateReportTest, LayoutExample) {
  // The nodes go in out of order, and 2:250/1 has no entries: the report sorts the blocks by
  // address and leaves the empty node out. Tags keep the order they were added in, so SYSOP
  // follows TECH.HELP. The total is 3 + 12 + 1 + 7 + 2 + 4 = 29.
  fill({{"1:234/7", {{"TECH.HELP", 4}}},
        {"1:234/5",
         {{"LOCAL.CHAT", 3}, {"TECH.HELP", 12}, {"SYSOP", 1}, {"VERY.LONG.AREA.TAG", 7}, {"X", 2}}},
        {"2:250/1", {}}});
  render_dupes();
  EXPECT_EQ(report(), kHeading +
                          "\n\n"
                          " 1:234/5     LOCAL.CHAT ..    3  TECH.HELP ...   12  SYSOP .......    1  \n"
                          "             VERY.LONG.AREA.TAG     7  \n"
                          "             X ...........    2  \n"
                          "\n"
                          " 1:234/7     TECH.HELP ...    4  \n"
                          "\n"
                          " TOTAL:                      29\n");
  // The title is already set for a further part, though this report needed none.
  EXPECT_EQ(run.report.report_title_text, "Duplicate Statistics (continued)");
}

// A cell is a tag filled with dots to 13 columns, a count right-aligned in 5 and two spaces. Three
// such cells fit on a line after the 13 columns of the address. An 11-character tag leaves room
// for one dot, a 12-character tag for just the space.
TEST_F(DuplicateReportTest, EntryCellsAndLongTags) {
  // One character too many for the 13-column field, since a space must follow the tag. Such a tag
  // may stand first or second on a line and then ends it; in third place it moves to the next
  // line.
  const std::string long_tag = "ABCDEFGHIJKLM";  // 13 characters
  struct Case {
    const char* name;
    Dupes node;
    std::vector<std::string> block;
  } cases[] = {
      {"cell widths, long third moves", {"1:1/1", {{"ABCDEFGHIJK", 1}, {"ABCDEFGHIJKL", 2}, {long_tag, 3}}},
       {" 1:1/1       ABCDEFGHIJK .    1  ABCDEFGHIJKL     2  ",
        "             ABCDEFGHIJKLM     3  "}},
      {"fourth short starts a line", {"1:1/1", {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}},
       {" 1:1/1       A ...........    1  B ...........    2  C ...........    3  ",
        "             D ...........    4  "}},
      {"long first ends its line", {"1:1/1", {{long_tag, 1}, {"B", 2}}},
       {" 1:1/1       ABCDEFGHIJKLM     1  ", "             B ...........    2  "}},
      {"long second ends its line", {"1:1/1", {{"A", 1}, {long_tag, 2}, {"C", 3}}},
       {" 1:1/1       A ...........    1  ABCDEFGHIJKLM     2  ",
        "             C ...........    3  "}},
      {"long last adds no line", {"1:1/1", {{"A", 1}, {long_tag, 2}}},
       {" 1:1/1       A ...........    1  ABCDEFGHIJKLM     2  "}},
      {"long address, wide count", {"1:234/5678.90", {{"A", 100000}}},
       {" 1:234/5678.90A ...........100000  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_run();
    fill({c.node});
    render_dupes();
    std::vector<std::string> lines = body();
    // Four lines surround the block: two empty ones before it, an empty one after it and the
    // total.
    ASSERT_EQ(lines.size(), c.block.size() + 4);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 2), c.block);
    EXPECT_EQ(lines[lines.size() - 2], "");
  }
}

// Sort N orders addresses as text, so 1:234/10 comes before 1:234/9. Sort C puts the highest count
// first and settles equal counts by address: 1:1/2 precedes 1:1/3 although it was added later. The
// total has five columns, so 99999 still fits and 100000 turns into asterisks.
TEST_F(DuplicateReportTest, ClosingLineAndOrder) {
  struct Case {
    const char* name;
    char sort;
    std::vector<Dupes> nodes;
    std::vector<std::string> addresses;
    std::string closing;
  } cases[] = {
      {"nothing", 'N', {{"1:1/1", {}}}, {}, " No duplicates found!"},
      {"99999", 'N', {{"local/unk", {{"A", 99998}}}, {"1:234/9", {{"A", 1}}}},
       {"1:234/9", "local/unk"}, " TOTAL:                   99999"},
      {"100000", 'N', {{"1:234/9", {{"A", 99999}}}, {"1:234/10", {{"B", 1}}}},
       {"1:234/10", "1:234/9"}, " TOTAL:                   *****"},
      {"by count", 'C', {{"1:1/1", {{"A", 1}}}, {"1:1/3", {{"A", 2}}}, {"1:1/2", {{"A", 2}}}},
       {"1:1/2", "1:1/3", "1:1/1"}, " TOTAL:                       5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_run();
    run.settings.dupe_sort = c.sort;
    fill(c.nodes);
    render_dupes();
    std::vector<std::string> lines = body();
    std::vector<std::string> addresses;
    // A block's first line has its address from the second column on; continuation lines have a
    // space there. The closing line looks like an address line and is excluded by its text.
    for (const std::string& line : lines)
      if (line.size() > 1 && line[1] != ' ' && line != c.closing)
        addresses.push_back(line.substr(1, line.find(' ', 1) - 1));
    EXPECT_EQ(addresses, c.addresses);
    EXPECT_EQ(lines.back(), c.closing);
    // With no duplicates the closing line follows the two empty lines directly, with no block and
    // no total.
    if (c.addresses.empty()) {
      EXPECT_EQ(report(), kHeading + "\n\n" + c.closing + "\n");
    }
  }
}

TEST_F(DuplicateReportTest, PartBreaksOnlyInTheMessages) {
  // 301 entries give 100 continuation lines: no break, not even before the
  // next block. Three more give a 101st, and the next entry, E305, starts a
  // part that repeats its block's address.
  const std::vector<Dupes> short_run = {{"1:1/1", numbered_entries(301)}, {"1:1/2", {{"A", 1}}}};
  // E001 to E003 share the address line, and the other entries follow three to a line. E304
  // therefore opens the 101st continuation line, and E305 is the first entry to come after the
  // limit is passed.
  const std::vector<Dupes> long_run = {{"1:1/1", numbered_entries(305)},
                                       {"1:1/2", numbered_entries(4)}};
  struct Case {
    const char* name;
    std::vector<Dupes> nodes;
    int parts;
  } cases[] = {{"100 lines", short_run, 1}, {"101 lines", long_run, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_run();
    fill(c.nodes);
    render_dupes();
    std::string plain = report();
    std::vector<std::string> plain_lines = split_lines(plain, '\n');

    std::vector<std::string> messages_alone;
    // The pass with the file must come first: it stores the messages that the second pass is
    // compared with.
    for (Flag file : {1, 0}) {
      ScopedTempDir messages;
      start_run();
      run.settings.write_report_file = file;
      run.settings.message_mode = 1;
      run.settings.message_dir = messages.path + "/";
      fill(c.nodes);
      render_dupes();
      std::string both = report();
      if (file) {
        EXPECT_EQ(both, plain);
      }
      // The report's messages are numbered from 2, so a report of one part must leave no 3.msg.
      EXPECT_FALSE(file_exists(messages.file(std::to_string(c.parts + 2) + ".msg")));
      std::vector<std::string> parts;
      for (int number = 2; number < c.parts + 2; ++number) {
        std::string text = read_file(messages.file(std::to_string(number) + ".msg"));
        // The fixed-size header is cut off; the NUL that ends the text stays and shows up below as
        // a last piece of its own.
        parts.push_back(text.substr(kMessageHeaderSize));
      }
      if (file) {
        messages_alone = parts;
        continue;
      }
      EXPECT_EQ(parts, messages_alone);  // the same messages with and without the file
      std::vector<std::string> first = split_lines(parts[0], '\r');
      EXPECT_EQ(first[0], "                    EchoMail Processing Log of Activity for ");
      if (c.parts == 1) {
        // The messages hold the file's lines, less the two empty lines
        // written before the part opened.
        std::vector<std::string> file_lines(plain_lines.begin() + 2, plain_lines.end());
        // The last line ends in a carriage return, so splitting there leaves the closing NUL
        // alone.
        file_lines.push_back(std::string(1, '\0'));
        EXPECT_EQ(first, file_lines);
        continue;
      }
      // The old part ends with the unfinished line and no marker.
      std::vector<std::string> expected_first(plain_lines.begin() + 2, plain_lines.begin() + 111);
      // Index 111 is the 101st continuation line: ten lines come before the address line at index
      // 10. The file keeps both entries on it, while the messages part between them.
      EXPECT_EQ(plain_lines[111], "             E304 ........    1  E305 ........    1  ");
      expected_first.push_back("             E304 ........    1  ");
      expected_first.push_back(std::string(1, '\0'));
      EXPECT_EQ(first, expected_first);
      std::vector<std::string> second = split_lines(parts[1], '\r');
      std::vector<std::string> expected_second = {
          "                        Duplicate Statistics (continued)",
          "                        ================================",
          "                        Period: 1994-01-17 to 1994-01-17",
          "",
          "",
          "",
          " 1:1/1       E305 ........    1  ",
          "",
          " 1:1/2       E001 ........    1  E002 ........    1  E003 ........    1  ",
          "             E004 ........    1  ",
          "",
          " TOTAL:                     309",
          std::string(1, '\0'),
      };
      // The address is repeated because the cut fell inside its block. The total of 309 covers
      // both parts, 305 + 4.
      EXPECT_EQ(second, expected_second);
    }
  }
}

// Limits the size of an echomail part, where the count of continuation lines can never trigger a
// break.
TEST_F(DuplicateReportTest, EchomailPartsBreakBeforeTheirTextLimit) {
  // 600 blocks of one entry, 35 bytes each: no continuation line at all.
  std::vector<Dupes> nodes;
  for (int i = 1; i <= 600; ++i) nodes.push_back({"1:1/" + std::to_string(i), {{"E001", 1}}});
  struct Case {
    const char* echomail;
    Flag file;  // the report file is laid out beside the messages
  } cases[] = {{"", 0}, {"2:280/464", 0}, {"2:280/464", 1}};
  for (const Case& c : cases) {
    const char* echomail = c.echomail;
    SCOPED_TRACE(std::string(echomail) + (c.file ? " with the file" : ""));
    ScopedTempDir messages;
    start_run();
    run.settings.write_report_file = c.file;
    run.settings.message_mode = 1;
    run.settings.message_dir = messages.path + "/";
    run.settings.echomail_address = echomail;
    fill(nodes);
    render_dupes();
    publish_outputs(run);
    int parts = *echomail ? 2 : 1;
    EXPECT_FALSE(file_exists(messages.file(std::to_string(parts + 2) + ".msg")));
    std::string text = message_body(messages.file("2.msg"));
    // Without an echomail address there is no size limit: 600 blocks of 35 bytes, 21000 in all,
    // stay in one message.
    if (!*echomail) {
      EXPECT_GT(text.size(), 20000u);
      continue;
    }
    // The report text lies between the control lines and the empty line
    // before the tear line.
    size_t begin = text.find("\r ") + 1;
    // The end lies after the carriage return of the last entry line and before the one that makes
    // the empty line.
    size_t end = text.rfind("\r\r---\r") + 1;
    size_t report_bytes = end - begin;
    EXPECT_LE(report_bytes, kPartTextLimit);
    // A block takes 35 bytes, so a part with 36 or more to spare was cut too early.
    EXPECT_GT(report_bytes + 36, kPartTextLimit);
    // The part ends after a whole entry; the next part goes on with the next block.
    size_t last = text.rfind("\r 1:1/") + 6;
    // The number ends at the padding after the address, where stoi stops.
    int node = std::stoi(text.substr(last));
    EXPECT_EQ(text.substr(end - 21, 21), "E001 ........    1  \r");
    std::string second = message_body(messages.file("3.msg"));
    EXPECT_NE(second.find("Duplicate Statistics (continued)\r"), std::string::npos);
    // The space after the number keeps 1:1/57 from matching 1:1/570.
    EXPECT_NE(second.find("\r\r 1:1/" + std::to_string(node + 1) + " "), std::string::npos);
    // The cut fell between two blocks, so the finished block's address is not repeated, unlike
    // after a cut inside a block.
    EXPECT_EQ(second.find("\r\r 1:1/" + std::to_string(node) + " "), std::string::npos);
    EXPECT_NE(second.find(" TOTAL:                     600\r"), std::string::npos);
  }
}

TEST_F(DuplicateReportTest, StartsAMessagePartOfItsOwn) {
  run.settings.write_report_file = 0;
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/";
  fill({{"1:1/1", {{"A", 1}}}});
  // Puts text into a message first; otherwise the statistics would simply start in message 2.
  report_text(out, "earlier report");
  report_end_line(out);
  render_dupes();
  // The report closes its own part, so later text cannot run on into it.
  EXPECT_EQ(run.messages.message_part_open, 0);
  // Message 3 starts at the report's title, without the activity heading that opens a run's first
  // message.
  EXPECT_EQ(message(3), std::string(30, ' ') + "Duplicate Statistics\r" + std::string(30, ' ') +
                            std::string(20, '=') + "\r" + std::string(24, ' ') +
                            "Period: 1994-01-17 to 1994-01-17\r\r\r\r"
                            " 1:1/1       A ...........    1  \r\r"
                            " TOTAL:                       1\r");
  EXPECT_FALSE(file_exists(dir.file("OUT.RPT")));
}
