// Writing a file that appears whole or not at all: the bytes go to a new
// file beside the target, are flushed to the disk, and the new file then
// takes the target's name in one step.
#pragma once

#include <string>
#include <string_view>

// Creates or replaces the file at `path` with `data`. On failure the target
// is left as it was, no temporary file remains, and `error` holds the
// system's reason; returns false.
bool replace_file_whole(std::string_view path, std::string_view data, std::string& error);
