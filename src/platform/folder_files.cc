/*
 * Works on the entries of a folder through its open descriptor, so that renaming the folder or
 * putting another at its path does not divert a run already using it. O_NOFOLLOW governs only the
 * last component of a name, so the names passed in are meant to be plain entry names without a
 * slash. The descriptor from open_folder has to stay open across the calls that use it. Appending
 * goes through write_all, which carries on partial writes.
 */
#include "platform/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

int open_folder(const std::string& path) {
  return open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void close_folder(int folder) {
  if (folder >= 0) close(folder);
}

int create_in(int folder, const std::string& name) {
  int fd;
  do {
    // With O_CREAT, O_EXCL fails on any entry of that name, even a link that leads nowhere, so an
    // existing file is never opened here.
    fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_for_reading_in(int folder, const std::string& name) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a writer when the entry is a pipe.
    fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_for_rewrite_in(int folder, const std::string& name) {
  int fd;
  do {
    // Neither O_CREAT nor O_TRUNC: a missing file is an error, and the old content stays until it
    // is written over.
    fd = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool remove_in(int folder, const std::string& name) {
  return unlinkat(folder, name.c_str(), 0) == 0;
}

LinkResult link_in(int folder, const std::string& from, const std::string& to) {
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) return LinkResult::linked;
  if (errno == EEXIST) return LinkResult::name_taken;
  // These errors mean that a hard link cannot be had here (not supported, not permitted, or too
  // many links already), so a rename is tried; other errors are final.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
    return LinkResult::failed;
  // Unlike after a hard link, the name `from` is gone when this succeeds, though the result is
  // `linked` in both cases.
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
    return LinkResult::linked;
  return errno == EEXIST ? LinkResult::name_taken : LinkResult::failed;
}

bool rename_in(int folder, const std::string& from, const std::string& to) {
  return renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool exists_in(int folder, const std::string& name) {
  struct stat st;
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool is_link_in(int folder, const std::string& name) {
  struct stat st;
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

unsigned long long inode_in(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return static_cast<unsigned long long>(st.st_ino);
}

unsigned long long inode_of_open(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

std::vector<FolderEntry> read_folder_at(int folder) {
  std::vector<FolderEntry> entries;
  // closedir closes the descriptor that fdopendir was given, so a duplicate is handed over and the
  // caller's `folder` stays open.
  int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return entries;
  DIR* d = fdopendir(copy);
  if (!d) {
    close(copy);
    return entries;
  }
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    FolderEntry entry;
    entry.name = std::string(n);
    if (e->d_type == DT_REG) {
      entry.ordinary = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      // Flags of 0 follow a link, so the type tested is the target's; a link that leads nowhere
      // stays not ordinary.
      entry.ordinary = fstatat(folder, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  closedir(d);
  return entries;
}

bool read_small_in(int folder, const std::string& name, std::string& out, size_t limit) {
  out.clear();
  int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[256];
  bool ok = true;
  // The limit is tested between reads, not within one: with a limit of 300, two full reads of 256
  // give 512 bytes.
  while (out.size() < limit) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  // close may change errno, which the caller needs to tell why a read failed.
  int error = errno;
  close(fd);
  errno = error;
  return ok;
}

bool append_in(int folder, const std::string& name, const std::string& text) {
  int fd = -1;
  // Opens the file if it is there, else creates it exclusively. When another process creates it
  // between the two steps, the second open fails with EEXIST and the next round opens that file.
  // Other errors, such as ELOOP for a link, end the loop at once.
  for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
    fd = openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) break;
    fd = openat(folder, name.c_str(),
                O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return false;
  bool ok = write_all(fd, text);
  // Called even after a failed write, so that the descriptor is given up either way.
  if (!sync_and_close(fd)) ok = false;
  return ok;
}

void sync_folder_at(int folder) {
  if (folder >= 0) fsync(folder);
}

bool same_folder(int folder, const std::string& path) {
  struct stat a, b;
  if (fstat(folder, &a) != 0 || stat(path.empty() ? "." : path.c_str(), &b) != 0) return false;
  // Inode numbers are unique only within one device, so both have to agree. stat follows links, so
  // a path that leads to the folder through a link counts as the same.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
