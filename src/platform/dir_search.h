// Finding files the DOS way on a case-sensitive file system: every path
// component is matched without regard to ASCII case, and the final component
// of a search pattern may hold the wildcards * and ?.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FoundFile {
  std::string name;   // as the file system stores it
  int64_t size = 0;   // bytes
};

// True when the final component of a pattern holds * or ?.
bool has_wildcards(std::string_view pattern);

// Wildcard match of one name, ASCII case ignored: * matches any run of
// characters (dots too), ? exactly one; a trailing ".*" also matches a name
// without a dot, so "*.*" matches every name.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The OS path of a program path text, each component resolved against what
// exists: the exact name when it is there, else the first name in ascending
// byte order equal to it without regard to case. A component that matches
// nothing is kept as written (a final one names a new file).
std::string resolve_path(std::string_view path);

// The ordinary files matching a pattern (symbolic links to ordinary files
// count; directories, other special files and hidden names are passed over
// unless the pattern begins with "."), in ascending byte order of names. A
// pattern without wildcards yields at most one file.
std::vector<FoundFile> find_files(std::string_view pattern);

// The names of the files find_files finds, without their sizes and, for a
// pattern with wildcards, in the order the directory lists them. A file is
// looked at only when its directory entry does not tell its type, so a
// scan of a large directory costs little more than reading it.
std::vector<std::string> find_file_names(std::string_view pattern);
