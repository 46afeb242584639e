/*
 * Turns program paths into operating system paths component by component, and lists the ordinary
 * files that match a pattern. The searches and resolve_path split the converted path at its last
 * slash, resolve the folder part with resolve_directory, and then treat the final component by
 * their own rules. Where spellings differ only in case, the exact one wins, then the first in byte
 * order. No listing is kept between calls, so results follow the state of the disk.
 */
#include "platform/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/path.h"

// Folds ASCII letters alone; other bytes, such as those of a UTF-8 letter beyond ASCII, have to
// match exactly.
static char fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

static bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool has_wildcards(std::string_view pattern) {
  // Ends up just after the last separator, so a wildcard in a folder name does not count.
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (is_path_separator(pattern[i])) start = i + 1;
  return pattern.find_first_of("*?", start) != std::string_view::npos;
}

static bool match_from(std::string_view p, std::string_view n) {
  // Iterative matcher with one backtrack point for the last star.
  size_t pi = 0, ni = 0, star = std::string_view::npos, star_n = 0;
  while (ni < n.size()) {
    // The star is tested before the literal comparison, so that a * in the pattern stays a
    // wildcard even where the name holds a * itself.
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_n = ni;
    } else if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries from there. For a*bc against abbc,
      // the star first takes nothing and c fails on the second b; it then takes the first b, and
      // bc matches the rest. Earlier stars need no retry, since the last one can take up whatever
      // they would.
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (match_from(pattern, name)) return true;
  // For *.* and the name README the full match fails for want of a dot; the pattern cut to * then
  // matches.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return match_from(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

static std::vector<std::string> directory_names(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    names.emplace_back(n);
  }
  closedir(d);
  // Sorted so that the first match without regard to case does not depend on the order in which
  // the file system lists names.
  std::sort(names.begin(), names.end());
  return names;
}

static bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an existing name.
  return lstat(path.c_str(), &st) == 0;
}

// Resolves one component inside the resolved directory prefix `dir` ("" for
// the current directory, else ending in "/").
static std::string resolve_component(const std::string& dir, std::string_view component) {
  if (component.empty() || component == "." || component == "..")
    return std::string(component);
  std::string exact = dir + std::string(component);
  // Looking for the exact name first gives it precedence and spares reading the directory.
  if (exists(exact)) return std::string(component);
  for (const std::string& n : directory_names(dir))
    if (equal_ignoring_case(n, component)) return n;
  return std::string(component);
}

// Resolved directory part of a path, ending in "/" unless empty.
static std::string resolve_directory(std::string_view os_dir) {
  std::string out;
  size_t i = 0;
  if (!os_dir.empty() && os_dir[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i < os_dir.size()) {
    size_t slash = os_dir.find('/', i);
    if (slash == std::string_view::npos) slash = os_dir.size();
    std::string_view component = os_dir.substr(i, slash - i);
    // Each component is looked up inside the part resolved so far, so the order matters. Doubled
    // slashes give empty components, which are dropped: Logs//May/ becomes logs/may/ when the disk
    // holds those spellings.
    if (!component.empty()) out += resolve_component(out, component) + "/";
    i = slash + 1;
  }
  return out;
}

std::string resolve_path(std::string_view path) {
  std::string os = to_os_path(path);
  size_t slash = os.rfind('/');
  std::string_view dir_part = slash == std::string::npos ? std::string_view() : std::string_view(os).substr(0, slash + 1);
  std::string_view final_part = slash == std::string::npos ? std::string_view(os) : std::string_view(os).substr(slash + 1);
  std::string dir = resolve_directory(dir_part);
  // An empty path becomes the current directory; a path that ends in a slash gives its resolved
  // folder.
  if (final_part.empty()) return dir.empty() ? std::string(".") : dir;
  return dir + resolve_component(dir, final_part);
}

static bool ordinary_file(const std::string& path, int64_t& size) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  return true;
}

std::vector<std::string> find_file_names(std::string_view pattern) {
  std::string os = to_os_path(pattern);
  size_t slash = os.rfind('/');
  std::string_view final_part = slash == std::string::npos ? std::string_view(os) : std::string_view(os).substr(slash + 1);
  std::vector<std::string> names;
  // Without wildcards find_files decides, so that the choice among spellings is the same in both
  // searches.
  if (final_part.find_first_of("*?") == std::string_view::npos) {
    for (FoundFile& file : find_files(pattern)) names.push_back(std::move(file.name));
    return names;
  }
  std::string_view dir_part = slash == std::string::npos ? std::string_view() : std::string_view(os).substr(0, slash + 1);
  std::string dir = resolve_directory(dir_part);
  bool hidden_ok = final_part[0] == '.';
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == ".." || (n[0] == '.' && !hidden_ok)) continue;
    if (!wildcard_match(final_part, n)) continue;
    // Only links and entries of unknown type need a stat, to learn what they lead to; folders and
    // other special files are passed over without one.
    if (e->d_type != DT_REG) {
      int64_t size = 0;
      if ((e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) || !ordinary_file(dir + std::string(n), size))
        continue;
    }
    names.emplace_back(n);
  }
  closedir(d);
  return names;
}

std::vector<FoundFile> find_files(std::string_view pattern) {
  std::string os = to_os_path(pattern);
  size_t slash = os.rfind('/');
  std::string_view dir_part = slash == std::string::npos ? std::string_view() : std::string_view(os).substr(0, slash + 1);
  std::string_view final_part = slash == std::string::npos ? std::string_view(os) : std::string_view(os).substr(slash + 1);
  std::vector<FoundFile> found;
  if (final_part.empty()) return found;
  std::string dir = resolve_directory(dir_part);
  bool wild = final_part.find_first_of("*?") != std::string_view::npos;
  bool hidden_ok = final_part[0] == '.';
  for (const std::string& n : directory_names(dir)) {
    if (n[0] == '.' && !hidden_ok) continue;
    bool match = wild ? wildcard_match(final_part, n) : equal_ignoring_case(n, final_part);
    if (!match) continue;
    int64_t size = 0;
    if (!ordinary_file(dir + n, size)) continue;
    // Replaces candidates gathered earlier: for log.txt, a file Log.txt sorts first and is already
    // in the list when log.txt turns up.
    if (!wild && n == final_part) {  // the exact name wins over other spellings
      found.assign(1, FoundFile{n, size});
      break;
    }
    found.push_back(FoundFile{n, size});
  }
  // No exact name turned up, so the first spelling in byte order stays.
  if (!wild && found.size() > 1) found.resize(1);
  return found;
}
