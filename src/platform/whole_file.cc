#include "platform/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dir_search.h"
#include "platform/replacement_file.h"

static std::string error_text(int error) {
  return error != 0 ? std::strerror(error) : "write failed";
}

bool replace_file_whole(std::string_view path, std::string_view data, std::string& error) {
  ReplacementFile file;
  errno = 0;
  if (!open_replacement(path, file)) {
    error = error_text(errno);
    return false;
  }
  errno = 0;
  bool written = std::fwrite(data.data(), 1, data.size(), file.stream) == data.size();
  int write_error = errno;
  errno = 0;
  bool committed = commit_replacement(file);
  if (written && committed) return true;
  error = error_text(written ? errno : write_error);
  return false;
}

bool ensure_directory(std::string_view path, std::string& error) {
  std::string os_path = resolve_path(path);
  struct stat st;
  if (stat(os_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = std::strerror(ENOTDIR);
    return false;
  }
  if (mkdir(os_path.c_str(), 0777) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool write_standard_output(std::string_view data) {
  bool ok = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) ok = false;
  return ok;
}
