/*
 * Publishes three message parts and a report through one Publisher, then compares the journal on
 * disk, the journal in memory, the published files and the console text. The journal is written
 * before the first publication, and each call passes the index of its file in that journal.
 */
#include "run/publisher.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "run/run_journal.h"
#include "test_support.h"

namespace {

// Writes the part's temporary file at once, so MSGS must exist before this is called.
MadeFile part_file(const ScopedTempDir& dir, int16_t number) {
  MadeFile part;
  part.kind = MadeKind::message_part;
  // A part's temporary name is relative to its folder, while the renamed report below carries full
  // paths.
  part.temporary = ".cairnlog-part-99999-" + std::to_string(number) + ".tmp";
  write_file(dir.file("MSGS/" + part.temporary), std::string(190, '\0') + "text\r" + '\0');
  part.folder = "MSGS/";
  part.folder_path = dir.file("MSGS/");
  part.part_number = number;
  part.title = "Runtime Statistics";
  return part;
}

// Reads the file again on each call, so it shows what has reached the journal on disk, not what is
// held in memory.
std::vector<std::string> published_records(const Journal& journal) {
  std::vector<std::string> records;
  for (const std::string& line : split_lines(read_file(journal.path)))
    if (line.starts_with("published")) records.push_back(line);
  return records;
}

// Parts are recorded only once their folder was synced after them, all in
// one record; a file of another kind settles the parts before it first, so
// the journal keeps the order of publication.
TEST(Publisher, PartsAreRecordedTogetherOnceSettledInTheOrderPublished) {
  ScopedTempDir dir;
  mkdir(dir.file("MSGS").c_str(), 0755);
  MadeFile report;
  report.kind = MadeKind::renamed;
  report.temporary = dir.file(".R.RPT.99999-0");
  report.final = dir.file("R.RPT");
  write_file(report.temporary, "report\n");
  Journal journal;
  journal.files = {part_file(dir, 1), part_file(dir, 2), report, part_file(dir, 3)};
  ASSERT_TRUE(write_journal(journal, dir.file("CAIRNLOG.DAT"), "2026-12-21"));

  std::string shown;
  Console console;
  console.capture = &shown;
  {
    Publisher publisher(console);
    publisher.journal = &journal;
    ASSERT_TRUE(publish_made_file(publisher, journal.files[0], 0));
    ASSERT_TRUE(publish_made_file(publisher, journal.files[1], 1));
    EXPECT_TRUE(published_records(journal).empty());
    ASSERT_TRUE(publish_made_file(publisher, journal.files[2], 2));
    EXPECT_EQ(published_records(journal),
              (std::vector<std::string>{"published\t0", "published\t1", "published\t2"}));
    ASSERT_TRUE(publish_made_file(publisher, journal.files[3], 3));
    // Part 3 is published but not yet settled, so the count stays at 3 until the explicit settling
    // below.
    EXPECT_EQ(published_records(journal).size(), 3u);
    ASSERT_TRUE(settle_publications(publisher));
    EXPECT_EQ(published_records(journal).size(), 4u);
    EXPECT_EQ(published_records(journal).back(), "published\t3");
  }
  EXPECT_EQ(journal.published, (std::vector<bool>{true, true, true, true}));
  // In the empty folder the parts take numbers from 2, so part 3 becomes 4.msg; its size is 190 +
  // 5 + 1 = 196 bytes.
  EXPECT_EQ(read_file(dir.file("MSGS/4.msg")).size(), 196u);
  EXPECT_EQ(read_file(dir.file("R.RPT")), "report\n");
  EXPECT_NE(shown.find("writing message part 3 to MSGS/4.MSG"), std::string::npos) << shown;
  remove_journal(journal);
}

}  // namespace
