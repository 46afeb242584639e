/*
 * Keeps a file that is held under an exclusive lock, grows by synced records and can be read back
 * whole. A descriptor comes from creating the file or from opening one that nobody has locked; the
 * lock lasts while it stays open.
 */
#include "platform/journal_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/replacement_file.h"

int create_locked_file(const std::string& path, const std::string& text) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For a/run this is a/.run.tmp: in the same folder, since rename cannot cross file systems.
  std::string temporary = folder + "." + name + ".tmp";
  int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  // Locked, written and synced before the rename, so the final name never shows an unlocked or
  // half-written file.
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && write_all(fd, text) && sync_file(fd) &&
            rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    int error = errno != 0 ? errno : EIO;
    unlink(temporary.c_str());
    close(fd);
    errno = error;
    return -1;
  }
  sync_folder_of(path);
  return fd;
}

int open_unlocked_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool append_record(int fd, const std::string& text) {
  // A descriptor from create_locked_file lacks O_APPEND, so the position is moved to the end
  // first.
  if (lseek(fd, 0, SEEK_END) < 0) return false;
  return write_all(fd, text) && sync_file(fd);
}

bool read_whole_open_file(int fd, std::string& out) {
  out.clear();
  char buffer[4096];
  for (long long offset = 0;;) {
    long got = read_file_at(fd, buffer, sizeof buffer, offset);
    if (got < 0) return false;
    if (got == 0) return true;
    out.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
}

