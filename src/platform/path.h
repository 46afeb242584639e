// DOS-style path texts: splitting into drive, directory, name and extension,
// joining them again, and turning them into the path the operating system
// is called with.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
  std::string drive;      // "X:" when the path starts with a letter and a colon
  std::string directory;  // up to and including the last separator
  std::string name;       // final component up to its last dot
  std::string extension;  // from the last dot of the final component, dot included
};

bool is_path_separator(char c);
PathParts split_path(std::string_view path);
std::string join_path(const PathParts& parts);

// Drive + directory of a path: the prefix a found file name is joined to.
std::string path_prefix(std::string_view path);

// The text as the operating system takes it: both separators become "/" and
// a DOS drive prefix is dropped (POSIX has one tree).
std::string to_os_path(std::string_view path);

// ASCII case mapping of whole texts (only a-z / A-Z change).
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
