#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dir_search.h"
#include "platform/files.h"

namespace {

// The folder part of an OS path, "." when it has none.
std::string folder_of(const std::string& os_path) {
  size_t slash = os_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return os_path.substr(0, slash);
}

bool fail(std::string& error, int code, int fd, const std::string& temp) {
  error = std::strerror(code);
  if (fd >= 0) close(fd);
  if (!temp.empty()) unlink(temp.c_str());
  return false;
}

}  // namespace

bool replace_file_whole(std::string_view path, std::string_view data, std::string& error) {
  std::string target = resolve_path(path);
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(error, EISDIR, -1, "");
  std::string folder = folder_of(target);
  std::string temp = folder + "/.cairnlog-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, errno, -1, "");
  // mkostemp makes the file private; the page is for reading by others, as
  // a file created the ordinary way would be.
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) return fail(error, errno, fd, temp);
  errno = 0;
  if (!write_all(fd, data)) return fail(error, errno ? errno : EIO, fd, temp);
  if (fsync(fd) != 0) return fail(error, errno, fd, temp);
  if (close(fd) != 0) return fail(error, errno, -1, temp);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail(error, errno, -1, temp);
  // The rename itself survives a crash once the folder is on the disk too.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}
