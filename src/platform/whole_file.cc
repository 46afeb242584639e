#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dir_search.h"
#include "platform/files.h"

static std::string last_error() { return std::strerror(errno); }

// fsync of a device or a file system that cannot sync is no failure.
static bool synced(int fd) {
  if (fsync(fd) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

static bool write_direct(const std::string& os_path, std::string_view data, std::string& error) {
  int fd = open(os_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    error = last_error();
    return false;
  }
  bool ok = write_all(fd, data);
  if (!ok) error = last_error();
  if (close(fd) != 0 && ok) {
    error = last_error();
    ok = false;
  }
  return ok;
}

bool replace_file_whole(std::string_view path, std::string_view data, std::string& error) {
  std::string os_path = resolve_path(path);
  struct stat st;
  if (stat(os_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      error = std::strerror(EISDIR);
      return false;
    }
    return write_direct(os_path, data, error);
  }
  // A symbolic link keeps pointing at the new file: the file it leads to is
  // the one replaced.
  if (char* real = realpath(os_path.c_str(), nullptr)) {
    os_path = real;
    std::free(real);
  }
  size_t slash = os_path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : os_path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? os_path : os_path.substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = last_error();
    return false;
  }
  // New files get the mode that creating them would give (0666 less the umask).
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = write_all(fd, data) && synced(fd);
  if (!ok) error = last_error();
  if (close(fd) != 0 && ok) {
    error = last_error();
    ok = false;
  }
  if (ok && rename(temp.c_str(), os_path.c_str()) != 0) {
    error = last_error();
    ok = false;
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself is durable once the folder is synced.
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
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
  error = last_error();
  return false;
}
