// Files that appear whole or not at all: written under a temporary name,
// flushed to disk, then linked or renamed to the name readers look for.
// Paths here are operating system paths (already resolved).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Flushes an open file to disk (where the file system can) and closes it;
// false when either failed (the descriptor is closed in any case).
bool sync_and_close(int fd);

// Starts writing an open file's data to disk without waiting for it, where
// the system can, so that a later flush of it finds the writing done.
void start_writeback(int fd);

// How giving a file a further name went.
enum class LinkResult { linked, name_taken, failed };

// Writes all bytes at an offset; false on a failed or short write.
bool write_all_at(int fd, long long offset, std::string_view data);

// Appends a text to a file, created when missing, and flushes it to disk.
bool append_line(const std::string& path, std::string_view text);

// An entry of a directory: its name, and whether it is an ordinary file (a
// link to one counts).
struct FolderEntry {
  std::string name;
  bool ordinary = false;
};
// True when a directory entry of that name exists (of any kind).
bool entry_exists(const std::string& path);

// Deletes a file by its operating system path.
bool delete_os_file(const std::string& path);

// The operating system path made absolute against the current folder, so
// that a later run started elsewhere finds the same files.
std::string absolute_path(const std::string& path);

// The path with its folder as the operating system resolves it (links, "."
// and ".." followed, separators single), so that two spellings of one file
// compare equal; absolute_path when the folder is not there.
std::string canonical_path(const std::string& path);
