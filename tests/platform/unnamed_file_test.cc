// Unnamed files, both ways of making one: they hold what is written to them
// and leave no name in their folder.
#include "platform/unnamed_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

TEST(UnnamedFile, HoldsItsBytesAndLeavesNoName) {
  struct Way {
    const char* what;
    int (*open)(const std::string& folder);
  } ways[] = {{"unnamed", open_unnamed_file}, {"created, then unlinked", open_unlinked_file}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ScopedTempDir dir;
    int fd = way.open(dir.path);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));

    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(write(input[1], "one line\n", 9), 9);
    close(input[1]);
    char block[4];  // smaller than the text: the copy takes several reads
    CopyOutcome copy = copy_into(input[0], fd, block, sizeof block);
    close(input[0]);
    EXPECT_EQ(copy.bytes, 9);
    EXPECT_FALSE(copy.read_failed || copy.write_failed);
    char back[16] = {};
    EXPECT_EQ(pread(fd, back, sizeof back, 0), 9);
    EXPECT_STREQ(back, "one line\n");
    close(fd);

    errno = 0;
    EXPECT_EQ(way.open(dir.file("GONE")), -1);
    EXPECT_EQ(errno, ENOENT);
  }
}
