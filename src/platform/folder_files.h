// Files of one folder reached through the folder's descriptor, never through
// a symbolic link: each file is opened relative to the folder with
// O_NOFOLLOW, and each new one is created with O_EXCL. The message folder
// is handled this way, so that a link planted in it never makes the run
// write elsewhere.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/stored_files.h"

// Opens a folder (an operating system path, "" for the current one); -1
// with errno set when it cannot be opened.
int open_folder(const std::string& path);
void close_folder(int folder);

// Creates a new file for writing; -1 (errno) when it exists or cannot be
// made.
int create_in(int folder, const std::string& name);
// Opens an existing file, never a link, for reading; -1 (errno).
int open_for_reading_in(int folder, const std::string& name);
// Opens an existing file, never a link, for writing in place; -1 (errno).
int open_for_rewrite_in(int folder, const std::string& name);
bool remove_in(int folder, const std::string& name);
// Gives the file `from` the further name `to`, which must not exist: a hard
// link, or where the file system has none, a rename that never replaces.
LinkResult link_in(int folder, const std::string& from, const std::string& to);
// Renames `from` over `to` (a link at `to` is replaced, never followed);
// false with errno set.
bool rename_in(int folder, const std::string& from, const std::string& to);
// True when an entry of that name exists (of any kind).
bool exists_in(int folder, const std::string& name);
// True when the entry of that name is a symbolic link.
bool is_link_in(int folder, const std::string& name);
// The inode of the entry itself (a link is not followed); 0 when missing.
unsigned long long inode_in(int folder, const std::string& name);
// The inode of an open file; 0 when unknown.
unsigned long long inode_of_open(int fd);
// The entries of the folder but "." and ".."; an ordinary file or a link
// to one counts as ordinary.
std::vector<FolderEntry> read_folder_at(int folder);
// The content of a small file, never through a link; false with errno
// (ELOOP for a link) when it cannot be read, ENOENT when missing.
bool read_small_in(int folder, const std::string& name, std::string& out, size_t limit);
// Appends a text to a file of the folder, never through a link, created
// (exclusively) when missing, and flushes it to disk.
bool append_in(int folder, const std::string& name, const std::string& text);
// Makes the folder's entries durable.
void sync_folder_at(int folder);
// True when `path` (an operating system path, "" for the current folder)
// is the folder open as `folder`.
bool same_folder(int folder, const std::string& path);
