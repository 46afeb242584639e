/*
 * Wraps the POSIX file calls for the rest of the program. Functions that take a path pass it
 * through resolve_path first, while those that take a descriptor act on it directly. A descriptor
 * returned here belongs to the caller, and failures come back as return values.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dir_search.h"

int open_for_reading(std::string_view path) {
  std::string os = resolve_path(path);
  int fd;
  do {
    fd = open(os.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    struct stat st;
    // Opening a folder read-only succeeds, so folders have to be turned away after the open.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      close(fd);
      return -1;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  }
  return fd;
}

void close_file(int fd) {
  if (fd >= 0) close(fd);
}

static FileStamp stamp_of(const struct stat& st) {
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  return FileStamp{static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

FileStamp open_file_stamp(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return FileStamp{};
  return stamp_of(st);
}

FileStamp file_stamp(std::string_view path) {
  struct stat st;
  if (stat(resolve_path(path).c_str(), &st) != 0) return FileStamp{};
  return stamp_of(st);
}

bool seek_file(int fd, long long offset) {
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// A failed fstat gives the default stamp, whose size is -1.
long long open_file_size(int fd) { return open_file_stamp(fd).size; }

int open_for_locked_append(std::string_view path) {
  std::string os = resolve_path(path);
  // Readable too where that is allowed: the appender reads what other runs
  // appended meanwhile.
  int fd = open(os.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  // Second try for a file that may be written but not read; read_file_at on such a descriptor
  // returns -1.
  if (fd < 0) fd = open(os.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // The lock belongs to the open file and goes when its last descriptor is closed, so the caller
  // keeps the descriptor open for as long as it needs the lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

long read_file_at(int fd, char* buffer, size_t length, long long offset) {
  for (;;) {
    ssize_t got = pread(fd, buffer, length, static_cast<off_t>(offset));
    // errno means something only after a negative result, so the result is tested first.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, since retrying it could loop without end.
    if (n <= 0) return false;
    // A partial write is carried on: if 6 of 10 bytes were taken, the next round writes the other
    // 4.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool truncate_open_file(int fd, long long size) {
  int rc;
  do {
    rc = ftruncate(fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool delete_file(std::string_view path) {
  return unlink(resolve_path(path).c_str()) == 0;
}

bool open_file_id(int fd, FileId& id, bool& ordinary) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.inode = static_cast<unsigned long long>(st.st_ino);
  ordinary = S_ISREG(st.st_mode);
  return true;
}

bool file_id(std::string_view path, FileId& id) {
  struct stat st;
  if (stat(resolve_path(path).c_str(), &st) != 0) return false;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.inode = static_cast<unsigned long long>(st.st_ino);
  return true;
}

PathKind path_kind(std::string_view path) {
  struct stat st;
  // Every failure of stat counts as missing, also a path that exists but may not be looked at.
  if (stat(resolve_path(path).c_str(), &st) != 0) return PathKind::missing;
  return S_ISREG(st.st_mode) ? PathKind::ordinary : PathKind::special;
}
