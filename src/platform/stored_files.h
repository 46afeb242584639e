// Files that appear whole or not at all: written under a temporary name,
// flushed to disk, then linked or renamed to the name readers look for.
// Paths here are operating system paths (already resolved).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Creates a new file that must not exist, for writing; -1 when it cannot be
// created (errno tells why).
int create_exclusive(const std::string& path);

// Flushes an open file to disk (where the file system can) and closes it;
// false when either failed (the descriptor is closed in any case).
bool sync_and_close(int fd);

// Flushes a directory's entries to disk (after a link or rename in it).
void sync_directory(const std::string& dir);

enum class LinkResult { linked, name_taken, failed };
// Gives the file `from` the further name `to`, which must not exist yet: a
// hard link, or where the file system has none, a rename that never
// replaces. `from` stays when linked.
LinkResult link_as_new_name(const std::string& from, const std::string& to);

// Opens an existing file for writing in place; -1 when it cannot.
int open_for_rewrite(const std::string& path);
// Writes all bytes at an offset; false on a failed or short write.
bool write_all_at(int fd, long long offset, std::string_view data);

// Appends a text to a file, created when missing, and flushes it to disk.
bool append_line(const std::string& path, std::string_view text);

// The whole content of a small file; false when it cannot be read.
bool read_small_file(const std::string& path, std::string& out, size_t limit);

// An entry of a directory: its name, whether it is an ordinary file (a link
// to one counts), and its modification time when asked for.
struct FolderEntry {
  std::string name;
  bool ordinary = false;
};
// Every entry of a directory but "." and ".."; empty when it cannot be read.
std::vector<FolderEntry> read_folder(const std::string& dir);

// Modification time of a file itself (a link is not followed); -1 when
// it cannot be read; `ordinary` says whether it is an ordinary file.
std::time_t entry_modified(const std::string& path, bool& ordinary);

// True when a directory entry of that name exists (of any kind).
bool entry_exists(const std::string& path);

// Deletes a file by its operating system path.
bool delete_os_file(const std::string& path);

// The operating system path made absolute against the current folder, so
// that a later run started elsewhere finds the same files.
std::string absolute_path(const std::string& path);
