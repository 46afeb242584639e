// Writing a file so that it appears whole or not at all: an ordinary file
// (or a name that does not exist yet) is written under a temporary name in
// the folder of the final file and renamed over it only once every byte is
// written and on the disk. A symbolic link is followed to the file it leads
// to, so the link keeps pointing at the new file. A name that leads to
// anything else (a device, a pipe) is written directly.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

struct ReplacementFile {
  FILE* stream = nullptr;
  std::string temporary;  // the temporary file's path; empty when written directly
  std::string final;      // the path the file gets once it is complete
};

// Opens the file for binary writing; false when it cannot be created.
bool open_replacement(std::string_view path, ReplacementFile& file);

// Flushes, makes durable, closes and puts the file in place. False when any
// write or step failed; the temporary file is then removed and whatever
// stood under the final name stays as it was.
bool commit_replacement(ReplacementFile& file);

// The first half of that: flushes, makes durable and closes the file, which
// stays under its temporary name. False (with `error`, an errno value) when
// a write or step failed; the temporary file is then removed.
bool make_replacement(ReplacementFile& file, int& error);

// The second half: renames a made file over its final name and makes the
// folder durable. False with `error` when the rename failed.
bool publish_replacement(const std::string& temporary, const std::string& final, int& error);

// Closes the file and removes the temporary file, leaving the final name
// untouched (a direct write is simply closed).
void discard_replacement(ReplacementFile& file);

// Removes what killed runs left of a replacement of the file: temporary
// files named after a process that is gone, except those in `keep`
// (operating system paths a journal still names, as canonical_path gives
// them).
void remove_stale_replacements(std::string_view name, const std::set<std::string>& keep);

// The temporary files a replacement of `name` is made under begin with
// this (an operating system path).
std::string replacement_prefix(std::string_view name);

// fsync, where a file that cannot be synchronised (a device, a read-only or
// special file system) counts as synchronised. False on a real failure.
bool sync_file(int fd);

// Makes the folder holding `path` durable (a file created in it), as far as
// the system allows.
void sync_folder_of(std::string_view path);
