/*
 * Checks that a path splits into parts which join back to the same text, and how DOS paths become
 * system paths.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

// The last dot of the name starts the extension, so "CAIRN.LOG.1" gives ".1"; the dot in "old.v2"
// stays with the directory.
TEST(SplitPath, PartsAndJoin) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"CAIRN.LOG", "", "", "CAIRN", ".LOG"},
      {"C:\\MSG\\COORD", "C:", "\\MSG\\", "COORD", ""},
      {"C:\\MSG\\COORD\\", "C:", "\\MSG\\COORD\\", "", ""},
      {"logs/old.v2/CAIRN.LOG.1", "", "logs/old.v2/", "CAIRN.LOG", ".1"},
      {"./MSGS", "", "./", "MSGS", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PathParts p = split_path(c.path);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.directory, c.directory);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.extension, c.extension);
    EXPECT_EQ(join_path(p), c.path);
  }
}

TEST(OsPath, SeparatorsAndDrive) {
  // The drive is dropped, not turned into a folder.
  EXPECT_EQ(to_os_path("C:\\MSG\\COORD\\"), "/MSG/COORD/");
  EXPECT_EQ(to_os_path("logs\\CAIRN.LOG"), "logs/CAIRN.LOG");
  EXPECT_EQ(path_prefix("C:\\LOGS\\*.LOG"), "C:\\LOGS\\");
}
