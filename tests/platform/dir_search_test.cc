/*
 * Checks file lookup that ignores case, on a disk where names may differ in case alone. The lookup
 * tests make real files in a temporary folder and search with that folder's path, a slash and a
 * pattern. find_files gives an ordered list with sizes and serves as the reference:
 * find_file_names must give the same names once sorted.
 */
#include "platform/dir_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "test_support.h"

TEST(WildcardMatch, Rules) {
  EXPECT_TRUE(wildcard_match("*.LOG", "cairn.log"));
  EXPECT_TRUE(wildcard_match("*.*", "README"));
  EXPECT_TRUE(wildcard_match("*.*", "a.b.c"));
  EXPECT_TRUE(wildcard_match("CAIRN?.LOG", "Cairn1.Log"));
  // The ? must take a character, and nothing stands between the N and the dot here.
  EXPECT_FALSE(wildcard_match("CAIRN?.LOG", "CAIRN.LOG"));
  EXPECT_TRUE(wildcard_match("*", "x.y"));
  // The ".*" at the end may match nothing: "cairn" has no dot.
  EXPECT_TRUE(wildcard_match("C*N.*", "cairn"));
  EXPECT_FALSE(wildcard_match("*.MSG", "2.msgx"));
}

static std::vector<std::string> names(const std::vector<FoundFile>& found) {
  std::vector<std::string> out;
  for (const FoundFile& f : found) out.push_back(f.name);
  return out;
}

TEST(FindFiles, CaseOrderHiddenAndDirectories) {
  ScopedTempDir dir;
  write_file(dir.file("cairn.log"), "12345");
  write_file(dir.file("CAIRN.LOG"), "1");
  write_file(dir.file("b.log"), "");
  write_file(dir.file(".hidden.log"), "");
  mkdir(dir.file("sub.log").c_str(), 0755);
  symlink("b.log", dir.file("link.log").c_str());
  std::string d = dir.path + "/";

  // Byte order puts capitals first, so "CAIRN.LOG" comes before "b.log". The folder sub.log is
  // left out, the link to a file is kept, and a hidden name needs a pattern that starts with a
  // dot.
  EXPECT_EQ(names(find_files(d + "*.log")),
            (std::vector<std::string>{"CAIRN.LOG", "b.log", "cairn.log", "link.log"}));
  EXPECT_EQ(names(find_files(d + "*.*")).size(), 4u);
  EXPECT_EQ(names(find_files(d + ".*")),
            (std::vector<std::string>{".hidden.log"}));
  // Without wildcards: the exact name when there, else the first equal name.
  EXPECT_EQ(names(find_files(d + "cairn.log")), (std::vector<std::string>{"cairn.log"}));
  EXPECT_EQ(names(find_files(d + "Cairn.Log")), (std::vector<std::string>{"CAIRN.LOG"}));
  EXPECT_TRUE(find_files(d + "sub.log").empty());
  EXPECT_TRUE(find_files(d + "nothing*.log").empty());
  std::vector<FoundFile> one = find_files(d + "cairn.log");
  ASSERT_EQ(one.size(), 1u);
  // The size tells the two spellings apart: CAIRN.LOG holds one byte.
  EXPECT_EQ(one[0].size, 5);

  // The names alone: the same files, in whatever order the directory holds them.
  for (const char* pattern : {"*.log", "*.*", ".*", "cairn.log", "Cairn.Log", "sub.log", "x*"}) {
    SCOPED_TRACE(pattern);
    std::vector<std::string> unordered = find_file_names(d + pattern);
    std::sort(unordered.begin(), unordered.end());
    EXPECT_EQ(unordered, names(find_files(d + pattern)));
  }
  // A link to a folder is left out like the folder itself, so the count stays at four.
  symlink("sub.log", dir.file("dirlink.log").c_str());
  EXPECT_EQ(find_file_names(d + "*.log").size(), 4u);
}

TEST(ResolvePath, EveryComponentIgnoresCase) {
  ScopedTempDir dir;
  mkdir(dir.file("msgs").c_str(), 0755);
  write_file(dir.file("msgs/areas.bbs"), "x");
  std::string d = dir.path + "/";
  EXPECT_EQ(resolve_path(d + "MSGS\\AREAS.BBS"), d + "msgs/areas.bbs");
  // A last component that does not exist keeps its spelling, while the folder before it still
  // takes the one on disk.
  EXPECT_EQ(resolve_path(d + "MSGS/NEW.RPT"), d + "msgs/NEW.RPT");
  EXPECT_EQ(resolve_path(d + "NOPE/AREAS.BBS"), d + "NOPE/AREAS.BBS");
  std::vector<FoundFile> found = find_files(d + "Msgs/*.BBS");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "areas.bbs");
}
