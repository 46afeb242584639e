/*
 * Runs the area file reader on small files in a temporary directory and compares the areas, link
 * counts and console text that result. The store starts empty or holds areas put in with add_area,
 * as reading the logs would have left them. Most tests read one path directly; those about file
 * patterns go through load. The last test needs a child process, because the reader ends the
 * program when no area is known.
 */
#include "areas/areas_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/path.h"
#include "stats/tables.h"
#include "test_support.h"

// GoogleTest builds a new fixture for each test; within one test, successive reads add to the same
// store and the same captured text.
struct AreasFileTest : ::testing::Test {
  ScopedTempDir dir;
  std::string out;
  Console console{stdout, &out};
  StatsStore stats;
  std::vector<char> buffer = std::vector<char>(kLineBufferSize);

  void read(const std::string& path) { read_areas_file(console, stats, path, buffer); }
  AreasRead load(const std::string& pattern, const std::string& log_pattern = "CAIRN.LOG") {
    return load_areas(console, stats, pattern, log_pattern, buffer);
  }

  using Areas = std::vector<std::pair<std::string, int>>;
  // Keeps the order of the table, so the comparisons check the order of the areas too.
  Areas areas() const {
    Areas list;
    for (int i = 0; i < stats.areas.count(); ++i)
      list.emplace_back(stats.areas.at(i).tag, stats.areas.at(i).link_count);
    return list;
  }
};

TEST_F(AreasFileTest, LinesGiveTagsAndLinksLessOne) {
  struct Case {
    const char* name;
    std::string content;
    Areas expected;
  };
  std::string long_tag(300, 'x');
  // Each line adds its links less one, and a total never drops below zero. For tag A the lines
  // give 4 - 1 = 3, then 0 - 1 brings it to 2, then 1 - 1 leaves 2. B stays at 0 after its line
  // without links, so the next line makes it 1, not 0. Byte 0xa0 is not white space, so "P\xa0Q"
  // is one word, the path, and R is the tag.
  const Case cases[] = {
      {"first line skipped even when it reads as an area",
       "C:\\MSG\\X FIRST 1:1/1 1:1/2\nC:\\MSG\\LANG comp.lang 1:234/5 1:234/7 2:250/1\n",
       {{"COMP.LANG", 2}}},
      {"no links stay at zero", "My BBS\nC:\\MSG\\A AREA\n", {{"AREA", 0}}},
      {"comments, blank and white lines skipped; indented lines read",
       "My BBS\n% a b c\n; a b c\n* a b c\n- a b c\n   ; a b c\n\n \t \r\n"
       "\t  P INDENTED 1:1/1 1:1/2\n",
       {{"INDENTED", 1}}},
      {"one word gives an empty tag", "My BBS\nLONELY\n", {{"", 0}}},
      {"words after the tag all count, a trailing comment too",
       "My BBS\nP TAG 1:1/1 ; linked since 1993\n", {{"TAG", 4}}},
      {"running total over lines of one tag",
       "My BBS\nP A 1 2 3 4\nP A\nP a 1\nP B\nP b 1 2\n", {{"A", 2}, {"B", 1}}},
      {"carriage returns and characters above 127",
       "My BBS\r\nP \xe9t\xe9 1:1/1 1:1/2\r\nP\xa0Q R 1\r\n", {{"\xe9T\xe9", 1}, {"R", 0}}},
      {"a long tag is cut and its rest is no link",
       "My BBS\nP " + long_tag + " 1 2\n", {{std::string(255, 'X'), 1}}},
      {"no line end after the last line", "My BBS\nP LAST 1 2", {{"LAST", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so areas and text of the case before must go first.
    stats = StatsStore{};
    out.clear();
    std::string path = dir.file("AREAS.BBS");
    write_file(path, c.content);
    read(path);
    EXPECT_EQ(areas(), c.expected);
    EXPECT_EQ(out, "collecting additional areas from " + ascii_lower(path) + " ... " +
                       std::to_string(c.expected.size()) + " areas\n");
  }
}

TEST_F(AreasFileTest, LongLinesArriveInPiecesOfTheirOwn) {
  // 2046 characters in the first piece: "P LONG" and 1020 links.
  std::string line = "P LONG";
  // Each link takes two characters and "P LONG" six: 6 + 2 * 1020 = 2046, so the cut falls between
  // two links and splits no word.
  for (int i = 0; i < 1100; ++i) line += " 1";
  std::string path = dir.file("AREAS.BBS");
  write_file(path, "My BBS\n" + line + "\nP NEXT 1 2\n");
  read(path);
  // The rest " 1 1 ..." (80 words) reads as a line: path "1", tag "1", 78 links.
  EXPECT_EQ(areas(), (Areas{{"LONG", 1019}, {"1", 77}, {"NEXT", 1}}));
}

TEST_F(AreasFileTest, AreasKnownFromTheLogsGainLinksAndCount) {
  add_area(stats, console, "LOGGED");
  // A value that only the logs supply; it must still be 7 after the read, which may change the
  // link count alone.
  stats.areas.at(0).echo_in = 7;
  std::string path = dir.file("areas.bbs");
  write_file(path, "My BBS\nP logged 1 2 3\n");
  read(path);
  EXPECT_EQ(areas(), (Areas{{"LOGGED", 2}}));
  EXPECT_EQ(stats.areas.at(0).echo_in, 7u);
  EXPECT_EQ(out, "collecting additional areas from " + ascii_lower(path) + " ... 1 areas\n");

  // An empty file adds nothing and, with areas known, the run goes on.
  out.clear();
  write_file(path, "");
  read(path);
  EXPECT_EQ(out, "collecting additional areas from " + ascii_lower(path) + " ... 1 areas\n");
}

TEST_F(AreasFileTest, EveryMatchingFileIsReadAndTheTotalsRunOn) {
  write_file(dir.file("A.BBS"), "Mine\nP ECHO 1 2 3\n");
  write_file(dir.file("B.BBS"), "Mine\nP echo 1 2\nP OTHER\n");
  // A.BBS gives ECHO 3 - 1 = 2 and B.BBS adds 2 - 1 = 1, making 3. The count in each message is
  // that of the whole table so far, hence 1 and then 2.
  AreasRead read = load(dir.path + "/*.BBS");
  EXPECT_EQ(areas(), (Areas{{"ECHO", 3}, {"OTHER", 0}}));
  EXPECT_TRUE(read.loaded);
  EXPECT_EQ(read.files, 2);
  std::string lower = ascii_lower(dir.path);
  EXPECT_EQ(out, "collecting additional areas from " + lower + "/a.bbs ... 1 areas\n"
                 "collecting additional areas from " + lower + "/b.bbs ... 2 areas\n");
}

TEST_F(AreasFileTest, NoMatchKeepsTheAreasOfTheLogs) {
  add_area(stats, console, "A");
  add_area(stats, console, "B");
  AreasRead read = load(dir.path + "/None*.BBS", "LOGS\\CAIRN.LOG");
  EXPECT_FALSE(read.loaded);
  EXPECT_EQ(out, "no filename matching (" + ascii_lower(dir.path) +
                     "/none*.bbs)\n  using only 2 areas identified in logs\\cairn.log\n");
}

TEST_F(AreasFileTest, AFileThatCannotBeOpenedIsSkipped) {
  // The path of the directory itself serves as a file that cannot be read.
  read(dir.path);
  EXPECT_EQ(out, "cannot open area definition file " + ascii_lower(dir.path) + ".\n");
  EXPECT_EQ(stats.areas.count(), 0);
}

TEST_F(AreasFileTest, NoAreasAtAllEndTheRun) {
  struct Case {
    const char* name;
    const char* content;
  };
  // The second case has a first line that would read as an area, yet it is skipped like any other
  // first line.
  const Case cases[] = {{"empty file", ""}, {"first line only", "1:234/5 C:\\MSG TAG 1:1/1\n"},
                        {"comments only", "My BBS\n; nothing yet\n\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file("AREAS.BBS");
    write_file(path, c.content);
    // EXPECT_EXIT matches what the child process writes to stderr; text collected in `out` would
    // be lost with the child.
    console = stderr_console();
    EXPECT_EXIT(read(path), ::testing::ExitedWithCode(1),
                "^collecting additional areas from .*areas.bbs \\.\\.\\. 0 areas\n\n"
                "further processing unwise without areas to process!\n$");
  }
}
