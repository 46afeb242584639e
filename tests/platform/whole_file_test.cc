/*
 * Checks that replacing a file gives its new content in full or fails with the system's reason,
 * and that no helper file stays in the folder either way.
 */
#include "platform/whole_file.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // The directory iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WholeFile, ReplacesTheTargetAndLeavesNothingElse) {
  ScopedTempDir dir;
  // Longer than the new text, so a tail left over from the old one would show.
  write_file(dir.file("page.html"), "old and longer than the new page");
  std::string error;
  ASSERT_TRUE(replace_file_whole(dir.file("page.html"), "new", error)) << error;
  EXPECT_EQ(read_file(dir.file("page.html")), "new");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"page.html"});
  struct stat st;
  ASSERT_EQ(stat(dir.file("page.html").c_str(), &st), 0);
  // Group and others need the read bit; a file left at mode 0600 would fail here.
  EXPECT_EQ(st.st_mode & 0044, 0044u) << "others may read it, as any file the run makes";
}

TEST(WholeFile, FailsWithTheReasonAndKeepsTheTarget) {
  ScopedTempDir dir;
  std::string error;
  EXPECT_FALSE(replace_file_whole(dir.file("missing/page.html"), "x", error));
  EXPECT_EQ(error, "No such file or directory");
  // A folder under the target's name cannot be replaced and must still be there afterwards.
  std::filesystem::create_directory(dir.file("page.html"));
  EXPECT_FALSE(replace_file_whole(dir.file("page.html"), "x", error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"page.html"});
}

}  // namespace
