// Opening, creating and deleting files by the program's own path texts. Each
// path is resolved first (dir_search.h), so names match without regard to
// case and both separators work.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Opens a file for reading; -1 when it cannot be opened. Takes no lock, so
// it denies nothing to other processes.
int open_for_reading(std::string_view path);
void close_file(int fd);

// Size of an open file in bytes, -1 when it cannot be read.
long long open_file_size(int fd);

// What tells whether a file changed: its size and modification time.
struct FileStamp {
  long long size = -1;
  long long modified_ns = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};
// Of an open file, or of a path (links followed); size -1 when unknown.
FileStamp open_file_stamp(int fd);
FileStamp file_stamp(std::string_view path);

// Reads up to `length` bytes at `offset` of an open file, leaving its
// reading position as it was: how many came, 0 at its end, -1 on an error.
long read_file_at(int fd, char* buffer, size_t length, long long offset);

// Moves an open file's reading position; false when that failed.
bool seek_file(int fd, long long offset);

// Opens a file for appending, creating it when missing, and takes an
// exclusive advisory lock without waiting: -1 when it cannot be opened or
// another process holds the lock.
int open_for_locked_append(std::string_view path);

// Writes all bytes; false on a failed or short write.
bool write_all(int fd, std::string_view data);

// Cuts an open file back to `size` bytes; false when that failed.
bool truncate_open_file(int fd, long long size);

// Deletes a file; false when it could not be deleted.
bool delete_file(std::string_view path);

// What tells two names of one file apart from two files: device and inode.
struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of the file a path names (links followed); false when it
// cannot be read.
bool file_id(std::string_view path, FileId& id);
// The identity of an open file, and whether it is an ordinary file.
bool open_file_id(int fd, FileId& id, bool& ordinary);

// What a path names, links followed: nothing that can be looked at, an
// ordinary file, or something else (a folder, a pipe, a device).
enum class PathKind { missing, ordinary, special };
PathKind path_kind(std::string_view path);
