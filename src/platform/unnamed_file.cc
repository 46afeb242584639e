#include "platform/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

int open_unlinked_file(const std::string& folder) {
  std::string name = folder + "/.cairnlog-input-XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (unlink(name.c_str()) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int open_unnamed_file(const std::string& folder) {
  int fd;
  do {
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  // File systems without unnamed files say so in one of these ways (older
  // kernels take the flag for a request to open a folder).
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return open_unlinked_file(folder);
  return -1;
}

CopyOutcome copy_into(int from, int to, char* block, size_t block_size) {
  CopyOutcome outcome;
  for (;;) {
    ssize_t got = read(from, block, block_size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      outcome.read_failed = true;
      outcome.error = errno;
      return outcome;
    }
    if (got == 0) return outcome;
    errno = 0;
    if (!write_all(to, std::string_view(block, static_cast<size_t>(got)))) {
      outcome.write_failed = true;
      outcome.error = errno != 0 ? errno : ENOSPC;  // a write that took nothing
      return outcome;
    }
    outcome.bytes += got;
  }
}
