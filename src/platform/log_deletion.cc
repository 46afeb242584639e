#include "platform/log_deletion.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process_names.h"

constexpr std::string_view kHiddenPrefix = ".cairnlog-deleting-";
constexpr int kMostUnreadNames = 1000;

static std::string folder_part(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string name_part(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string with_folder(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder == "/" ? "/" + name : folder + "/" + name;
}

// The identity of what the folder holds under `name` (links followed).
static ino_t inode_at(int dir, const std::string& name) {
  struct stat st;
  return fstatat(dir, name.c_str(), &st, 0) == 0 ? st.st_ino : 0;
}

// Moves the hidden log back under `name`, or, when a new file took that
// name, under the first free "NAME.unread-N"; the name it got, "" when it
// could not be moved.
static std::string put_back(int dir, const std::string& hidden, const std::string& name) {
  if (renameat2(dir, hidden.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return name;
  if (errno != EEXIST) return "";
  for (int n = 1; n <= kMostUnreadNames; ++n) {
    std::string unread = name + ".unread-" + std::to_string(n);
    if (renameat2(dir, hidden.c_str(), dir, unread.c_str(), RENAME_NOREPLACE) == 0) return unread;
    if (errno != EEXIST) return "";
  }
  return "";
}

LogDeletionOutcome delete_counted_log(const std::string& path, const FileStamp& counted) {
  LogDeletionOutcome out;
  std::string folder = folder_part(path);
  std::string name = name_part(path);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    out.error = errno;
    return out;
  }
  // A write lease is granted only while no other process has the file
  // open; it breaks when one opens it meanwhile. Not the owner (and
  // without the capability), or on a file system without leases, the size
  // and time checks alone decide.
  int fd = openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  bool leased = false;
  if (fd >= 0) {
    if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
      leased = true;
    } else if (errno == EAGAIN || errno == EBUSY) {
      close(fd);
      close(dir);
      out.result = LogDeletion::open_elsewhere;
      return out;
    }
  }
  std::string hidden = std::string(kHiddenPrefix) + std::to_string(getpid()) + "-" + name;
  if (renameat2(dir, name.c_str(), dir, hidden.c_str(), RENAME_NOREPLACE) != 0) {
    out.error = errno;
    if (fd >= 0) close(fd);
    close(dir);
    return out;
  }
  // The size and time come from the open file, as when it was counted;
  // the name must still lead to that file.
  struct stat leased_st;
  bool same_file = fd >= 0 && fstat(fd, &leased_st) == 0 &&
                   leased_st.st_ino == inode_at(dir, hidden);
  FileStamp now = same_file ? open_file_stamp(fd) : file_stamp(with_folder(folder, hidden));
  bool changed = now != counted || (fd >= 0 && !same_file);
  bool opened = leased && fcntl(fd, F_GETLEASE) != F_WRLCK;
  if (!changed && !opened) {
    if (unlinkat(dir, hidden.c_str(), 0) == 0) {
      out.result = LogDeletion::deleted;
    } else {
      out.error = errno;
      put_back(dir, hidden, name);
    }
  } else {
    std::string back = put_back(dir, hidden, name);
    if (back != name && !back.empty()) {
      out.result = LogDeletion::kept_as;
      out.kept_as = with_folder(folder, back);
    } else {
      out.result = opened ? LogDeletion::open_elsewhere : LogDeletion::changed;
    }
  }
  if (fd >= 0) close(fd);
  close(dir);
  return out;
}

std::vector<RestoredLog> restore_hidden_logs(const std::string& folder) {
  std::vector<RestoredLog> restored;
  std::string where = folder.empty() ? "." : folder;
  for (const OwnedName& hidden : names_of_dead_runs(where, kHiddenPrefix)) {
    if (hidden.rest.empty()) continue;
    int dir = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) break;
    std::string back = put_back(dir, hidden.name, hidden.rest);
    close(dir);
    if (back.empty()) continue;
    RestoredLog log;
    log.name = with_folder(where, hidden.rest);
    if (back != hidden.rest) log.kept_as = with_folder(where, back);
    restored.push_back(std::move(log));
  }
  return restored;
}
