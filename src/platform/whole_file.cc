/*
 * Writes text held in memory to files by way of a temporary file. make_file_whole writes and
 * finishes the file but leaves it unpublished; replace_file_whole adds the publishing and removes
 * the temporary file when that fails. A file written directly has no temporary name, and so
 * nothing to publish or remove.
 */
#include "platform/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dir_search.h"
#include "platform/replacement_file.h"

bool make_file_whole(std::string_view path, std::string_view data, MadeFile& made, int& error) {
  ReplacementFile file;
  // Cleared so that a failure that sets no errno is reported as EIO and not as some older error.
  errno = 0;
  if (!open_replacement(path, file)) {
    error = errno != 0 ? errno : EIO;
    return false;
  }
  errno = 0;
  bool written = std::fwrite(data.data(), 1, data.size(), file.stream) == data.size();
  // Read at once, since finishing the file may change errno.
  int write_error = errno != 0 ? errno : EIO;
  bool ok = make_replacement(file, error);
  if (written && ok) {
    made = MadeFile{};
    made.kind = file.temporary.empty() ? MadeKind::written : MadeKind::renamed;
    made.temporary = file.temporary;
    made.final = file.final;
    return true;
  }
  if (ok && !file.temporary.empty()) unlink(file.temporary.c_str());
  if (!written) error = write_error;
  return false;
}

bool replace_file_whole(std::string_view path, std::string_view data, std::string& error) {
  MadeFile made;
  int reason = 0;
  if (!make_file_whole(path, data, made, reason)) {
    error = std::strerror(reason);
    return false;
  }
  if (made.kind == MadeKind::written || publish_replacement(made.temporary, made.final, reason))
    return true;
  unlink(made.temporary.c_str());
  error = std::strerror(reason);
  return false;
}

bool ensure_directory(std::string_view path, std::string& error) {
  std::string os_path = resolve_path(path);
  struct stat st;
  if (stat(os_path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = std::strerror(ENOTDIR);
    return false;
  }
  // Creates the last folder of the path only; its parents must exist.
  if (mkdir(os_path.c_str(), 0777) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool write_standard_output(std::string_view data) {
  bool ok = std::fwrite(data.data(), 1, data.size(), stdout) == data.size();
  // Buffered bytes may fail only when flushed, and ferror also reports a failure of earlier output
  // to the stream.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) ok = false;
  return ok;
}
