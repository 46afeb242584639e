#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/dir_search.h"
#include "platform/process_names.h"
#include "platform/stored_files.h"

// Links followed before a name counts as unresolvable (the system's own
// limit on nested links).
constexpr int kMostLinks = 40;

static std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

static std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the name leads: the final path, and whether that is an ordinary
// file or nothing yet (`replaceable`); `mode` is the permission of an
// existing ordinary file, or -1.
static std::string final_target(std::string path, bool& replaceable, int& mode) {
  replaceable = false;
  mode = -1;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      replaceable = errno == ENOENT;
      return path;
    }
    if (S_ISREG(st.st_mode)) {
      replaceable = true;
      // The permission bits only: a report is no program, so never
      // set-user-ID, set-group-ID or sticky.
      mode = static_cast<int>(st.st_mode & 0777);
      return path;
    }
    if (!S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    std::string next(target, static_cast<size_t>(n));
    path = next[0] == '/' ? next : folder_of(path) + "/" + next;
  }
  return path;
}

// Temporary files of the same final file left by runs that were killed
// before they could remove them: named after a process that is gone.
static void remove_stale_temporaries(const std::string& folder, const std::string& prefix,
                                     const std::set<std::string>& keep) {
  for (const OwnedName& stale : names_of_dead_runs(folder, prefix)) {
    std::string path = folder + "/" + stale.name;
    if (!keep.count(canonical_path(path))) unlink(path.c_str());
  }
}

bool open_replacement(std::string_view name, ReplacementFile& file) {
  file = ReplacementFile{};
  bool replaceable;
  int mode;
  file.final = final_target(resolve_path(name), replaceable, mode);
  if (!replaceable) {
    file.stream = std::fopen(file.final.c_str(), "wb");
    return file.stream != nullptr;
  }
  std::string stem = folder_of(file.final) + "/." + base_of(file.final) + ".";
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    file.temporary = stem + std::to_string(getpid()) + "-" + std::to_string(attempt);
    // 0666 less the umask, as a newly created report has always had.
    fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    file.temporary.clear();
    return false;
  }
  // A report that replaces another keeps the permissions the old one had.
  if (mode >= 0) fchmod(fd, static_cast<mode_t>(mode));
  file.stream = fdopen(fd, "wb");
  if (!file.stream) {
    close(fd);
    unlink(file.temporary.c_str());
    file.temporary.clear();
    return false;
  }
  return true;
}

void remove_stale_replacements(std::string_view name, const std::set<std::string>& keep) {
  bool replaceable;
  int mode;
  std::string final = final_target(resolve_path(name), replaceable, mode);
  if (replaceable) remove_stale_temporaries(folder_of(final), "." + base_of(final) + ".", keep);
}

std::string replacement_prefix(std::string_view name) {
  bool replaceable;
  int mode;
  std::string final = final_target(resolve_path(name), replaceable, mode);
  return folder_of(final) + "/." + base_of(final) + ".";
}

bool sync_file(int fd) {
  if (fsync(fd) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

static void sync_folder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void sync_folder_of(std::string_view path) {
  std::string os = resolve_path(path);
  sync_folder(folder_of(os));
}


bool make_replacement(ReplacementFile& file, int& error) {
  error = 0;
  if (!file.stream) return false;
  errno = 0;
  bool ok = std::fflush(file.stream) == 0 && !std::ferror(file.stream);
  if (!ok) error = errno;
  if (ok && !file.temporary.empty() && !sync_file(fileno(file.stream))) {
    ok = false;
    error = errno;
  }
  errno = 0;
  if (std::fclose(file.stream) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file.stream = nullptr;
  if (!ok) {
    if (error == 0) error = EIO;
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  return ok;
}

bool publish_replacement(const std::string& temporary, const std::string& final, int& error) {
  if (std::rename(temporary.c_str(), final.c_str()) != 0) {
    error = errno;
    return false;
  }
  sync_folder(folder_of(final));
  return true;
}

bool commit_replacement(ReplacementFile& file) {
  int error = 0;
  if (!make_replacement(file, error)) return false;
  if (file.temporary.empty()) return true;
  bool ok = publish_replacement(file.temporary, file.final, error);
  if (!ok) unlink(file.temporary.c_str());
  file.temporary.clear();
  return ok;
}

void discard_replacement(ReplacementFile& file) {
  if (file.stream) std::fclose(file.stream);
  file.stream = nullptr;
  if (!file.temporary.empty()) unlink(file.temporary.c_str());
  file.temporary.clear();
}
