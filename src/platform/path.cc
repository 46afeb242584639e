/*
 * Works on path texts alone, without asking the file system. split_path cuts a path into four
 * pieces that join_path puts together again unchanged, and path_prefix keeps the first two.
 * Letters are tested by ASCII ranges, so the locale has no effect.
 */
#include "platform/path.h"

bool is_path_separator(char c) { return c == '/' || c == '\\'; }

static bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

PathParts split_path(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  // Stays 0 without a separator, which leaves the directory empty. "C:\logs\a.b.txt" splits into
  // "C:", "\logs\", "a.b" and ".txt".
  size_t name_start = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (is_path_separator(path[i])) name_start = i + 1;
  parts.directory = std::string(path.substr(0, name_start));
  std::string_view final_part = path.substr(name_start);
  // Dots in the directory don't count; ".profile" gives an empty name and the extension
  // ".profile".
  size_t dot = final_part.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(final_part);
  } else {
    parts.name = std::string(final_part.substr(0, dot));
    parts.extension = std::string(final_part.substr(dot));
  }
  return parts;
}

std::string join_path(const PathParts& parts) {
  return parts.drive + parts.directory + parts.name + parts.extension;
}

std::string path_prefix(std::string_view path) {
  PathParts parts = split_path(path);
  return parts.drive + parts.directory;
}

std::string to_os_path(std::string_view path) {
  // "C:a.log" becomes the relative path "a.log".
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':')
    path.remove_prefix(2);
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
