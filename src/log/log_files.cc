/*
 * Expands the run's log patterns into one list of files to read, recognising repeats by file
 * identity rather than by path text.
 */
#include "log/log_files.h"

#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"

// The name needs something before the suffix: "a.GZ" passes, while a bare ".gz" has only three
// characters and fails.
bool is_compressed_log(std::string_view path) {
  return path.size() > 3 && ascii_lower(path.substr(path.size() - 3)) == ".gz";
}

std::span<const std::string> log_file_patterns(const RunSettings& settings) {
  // The span points into `settings`, which must outlive it.
  if (settings.log_patterns.empty()) return std::span<const std::string>(&settings.log_file, 1);
  return settings.log_patterns;
}

std::vector<LogFile> find_log_files(const RunSettings& settings,
                                    std::vector<std::string>* unmatched) {
  std::vector<LogFile> files;
  std::vector<FileId> seen;
  bool standard_input_taken = false;
  for (const std::string& pattern : log_file_patterns(settings)) {
    if (pattern == kStandardInputPattern) {
      // A second "-" adds no entry.
      if (!standard_input_taken) files.push_back(LogFile{"", 0, true});
      standard_input_taken = true;
      continue;
    }
    std::vector<FoundFile> found = find_files(pattern);
    if (found.empty() && unmatched) unmatched->push_back(pattern);
    std::string prefix = path_prefix(pattern);
    for (FoundFile& file : found) {
      std::string path = prefix + file.name;
      // Another pattern may name the same file, by another spelling or link.
      FileId id;
      // A file whose identity cannot be read skips the duplicate check and is listed anyway, so it
      // can appear twice.
      if (file_id(path, id)) {
        bool again = false;
        for (const FileId& other : seen) again = again || other == id;
        if (again) continue;
        seen.push_back(id);
      }
      files.push_back(LogFile{std::move(path), file.size, false});
    }
  }
  return files;
}
