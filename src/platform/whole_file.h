// Whole files from text held in memory, through the replacement files of
// replacement_file.h: they appear whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "platform/made_files.h"

// Replaces the file at `path` (resolved as every path of the program) with
// `data`. A name that leads to something other than an ordinary file (a
// device, a pipe) is written directly. On failure the old file stays as it
// was, the temporary file is removed, and `error` says why.
bool replace_file_whole(std::string_view path, std::string_view data, std::string& error);

// The first half of that: writes `data` whole under a temporary name beside
// `path` (or directly, for a device or a pipe) and describes it in `made`,
// to be published later. False with `error` (an errno value) on failure;
// nothing is left behind then.
bool make_file_whole(std::string_view path, std::string_view data, MadeFile& made, int& error);

// Writes `data` to standard output and flushes it; false when a write or the
// flush failed.
bool write_standard_output(std::string_view data);

// Creates the folder when it does not exist yet; false (with `error`) when
// it cannot be created or is something else.
bool ensure_directory(std::string_view path, std::string& error);
