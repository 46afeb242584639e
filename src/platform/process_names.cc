/*
 * Picks out directory entries whose embedded process number belongs to no existing process.
 * Entries without a readable number are passed over, as is the whole folder when it cannot be
 * opened.
 */
#include "platform/process_names.h"

#include <dirent.h>
#include <signal.h>

#include <cerrno>

bool process_alive(long pid) {
  // Zero and negative numbers would make kill address process groups. A refusal such as EPERM
  // still proves that the process exists.
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// The process number at the start of `text`, up to its "-"; 0 when there
// is none.
static long owner_of(std::string_view text, size_t& dash) {
  dash = text.find('-');
  if (dash == 0 || dash == std::string_view::npos) return 0;
  long pid = 0;
  for (char c : text.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 1 << 30) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

std::vector<OwnedName> names_of_dead_runs(const std::string& folder, std::string_view prefix) {
  std::vector<OwnedName> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (struct dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    size_t dash = 0;
    long pid = owner_of(name.substr(prefix.size()), dash);
    if (pid <= 0 || process_alive(pid)) continue;
    // The dash is counted from the end of the prefix: with prefix ".x-", ".x-123-a.log" has dash 3
    // and its rest starts at 3 + 3 + 1 = 7, "a.log".
    names.push_back(OwnedName{std::string(name), pid,
                              std::string(name.substr(prefix.size() + dash + 1))});
  }
  closedir(dir);
  return names;
}
