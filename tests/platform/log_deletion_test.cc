#include "platform/log_deletion.h"

#include <gtest/gtest.h>

#include "test_support.h"

TEST(LogDeletion, DeletesOnlyWhatIsStillAsCounted) {
  ScopedTempDir dir;
  std::string log = dir.file("CAIRN.LOG");
  write_file(log, "one line\n");
  FileStamp counted = file_stamp(log);
  // Grown since: back under its name.
  write_file(log, "one line\nand another\n");
  LogDeletionOutcome out = delete_counted_log(log, counted);
  EXPECT_EQ(out.result, LogDeletion::changed);
  EXPECT_EQ(read_file(log), "one line\nand another\n");
  // As counted: gone, and no hidden name left.
  out = delete_counted_log(log, file_stamp(log));
  EXPECT_EQ(out.result, LogDeletion::deleted);
  EXPECT_FALSE(file_exists(log));
  EXPECT_EQ(run_shell(dir.path, "ls -A").output, "ERR\n");
  // Missing: a failure with its reason.
  out = delete_counted_log(log, counted);
  EXPECT_EQ(out.result, LogDeletion::failed);
  EXPECT_EQ(out.error, ENOENT);
}
