/*
 * Small file operations on operating system paths and open descriptors, reporting failure through
 * their results. append_line ends in sync_and_close, so its success also covers the flush and the
 * close.
 */
#include "platform/stored_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files.h"
#include "platform/replacement_file.h"

bool sync_and_close(int fd) {
  bool ok = sync_file(fd);
  if (close(fd) != 0) ok = false;
  return ok;
}

void start_writeback(int fd) {
#ifdef __linux__
  // A length of 0 means up to the end of the file.
  sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

bool write_all_at(int fd, long long offset, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Treating 0 as a failure keeps the loop from spinning without progress.
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

bool append_line(const std::string& path, std::string_view text) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool ok = write_all(fd, text);
  // Runs after a failed write too, since it also closes the descriptor.
  if (!sync_and_close(fd)) ok = false;
  return ok;
}

bool entry_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

bool delete_os_file(const std::string& path) { return unlink(path.c_str()) == 0; }

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return path;
  std::string out = here;
  if (out.back() != '/') out += '/';
  return out + path;
}

std::string canonical_path(const std::string& path) {
  size_t slash = path.rfind('/');
  // For "/a.log" the folder must stay "/" and not become empty.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char resolved[PATH_MAX];
  // Only the folder is resolved, so the file itself need not exist, and a link as the last
  // component keeps its own name.
  if (!realpath(folder.c_str(), resolved)) return absolute_path(path);
  std::string out = resolved;
  if (out.back() != '/') out += '/';
  return out + name;
}
