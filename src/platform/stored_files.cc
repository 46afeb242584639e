#include "platform/stored_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"
#include "platform/replacement_file.h"

int create_exclusive(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool sync_and_close(int fd) {
  bool ok = sync_file(fd);
  if (close(fd) != 0) ok = false;
  return ok;
}

void sync_directory(const std::string& dir) {
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

LinkResult link_as_new_name(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return LinkResult::linked;
  if (errno == EEXIST) return LinkResult::name_taken;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
    return LinkResult::failed;
  // No hard links here: a rename that refuses to replace an existing name.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return LinkResult::linked;
  return errno == EEXIST ? LinkResult::name_taken : LinkResult::failed;
}

int open_for_rewrite(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool write_all_at(int fd, long long offset, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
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
  if (!sync_and_close(fd)) ok = false;
  return ok;
}

bool read_small_file(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[256];
  bool ok = true;
  while (out.size() < limit) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

std::vector<FolderEntry> read_folder(const std::string& dir) {
  std::vector<FolderEntry> entries;
  std::string prefix = dir.empty() ? std::string() : dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  DIR* d = opendir(prefix.empty() ? "." : prefix.c_str());
  if (!d) return entries;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    FolderEntry entry;
    entry.name = std::string(n);
    if (e->d_type == DT_REG) {
      entry.ordinary = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      entry.ordinary = stat((prefix + entry.name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  closedir(d);
  return entries;
}

std::time_t entry_modified(const std::string& path, bool& ordinary) {
  struct stat st;
  ordinary = false;
  if (lstat(path.c_str(), &st) != 0) return -1;
  ordinary = S_ISREG(st.st_mode);
  return st.st_mtime;
}

bool entry_exists(const std::string& path) {
  struct stat st;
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
