// The file of a run's journal: made whole (temporary name, flushed, renamed)
// and locked for as long as its run lives, so that a later run tells a
// journal whose run is dead (its lock can be taken) from one still at work.
#pragma once

#include <string>

// Creates `path` holding `text`, with an exclusive lock held on it while the
// returned descriptor stays open; -1 (errno set) when it cannot be made.
int create_locked_file(const std::string& path, const std::string& text);

// Opens an existing file for reading and appending and takes its lock
// without waiting; -1 when it cannot be opened or another process holds
// the lock.
int open_unlocked_file(const std::string& path);

// Appends a record and flushes it to disk; false (errno set) on failure.
bool append_record(int fd, const std::string& text);

// The whole content of an open file, from its start.
bool read_whole_open_file(int fd, std::string& out);
