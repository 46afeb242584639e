#include "run/log_deletion_stage.h"

#include <cstring>

#include "log/log_files.h"
#include "platform/dir_search.h"
#include "platform/log_deletion.h"
#include "platform/path.h"

// Program path texts are shown in lower case; a kept name keeps the folder
// as the program named it.
static std::string shown_beside(const std::string& path, const std::string& os_kept) {
  size_t slash = os_kept.rfind('/');
  std::string name = slash == std::string::npos ? os_kept : os_kept.substr(slash + 1);
  return ascii_lower(path_prefix(path) + name);
}

void restore_hidden_logs_for(Console& console, const std::string& pattern) {
  if (pattern == kStandardInputPattern) return;
  std::string prefix = path_prefix(pattern);
  std::string os_folder = prefix.empty() ? "" : resolve_path(prefix);
  for (const RestoredLog& log : restore_hidden_logs(os_folder)) {
    if (log.kept_as.empty()) continue;
    console_print(console, "log file %s changed while being deleted, kept as %s\n",
                  ascii_lower(prefix + log.name.substr(log.name.rfind('/') + 1)).c_str(),
                  shown_beside(prefix, log.kept_as).c_str());
  }
}

bool delete_one_log(Console& console, const std::string& shown, const std::string& path,
                    const FileStamp& counted) {
  std::string lower = ascii_lower(shown);
  LogDeletionOutcome outcome = delete_counted_log(path, counted);
  switch (outcome.result) {
    case LogDeletion::deleted:
      console_info(console, "deleting log file %s\n", lower.c_str());
      return true;
    case LogDeletion::changed:
      console_print(console, "log file %s changed while processing, not deleted\n", lower.c_str());
      return true;
    case LogDeletion::kept_as:
      console_print(console, "log file %s changed while being deleted, kept as %s\n",
                    lower.c_str(), shown_beside(shown, outcome.kept_as).c_str());
      return true;
    case LogDeletion::open_elsewhere:
      console_print(console, "log file %s is open in another process, kept\n", lower.c_str());
      return true;
    case LogDeletion::failed:
      break;
  }
  console_error(console, "cairnlog: cannot delete %s: %s\n", lower.c_str(),
                std::strerror(outcome.error));
  return false;
}

// The log stage's record of a log, or null when this run did not read it.
static const LogFileRead* read_record(std::span<const LogFileRead> logs,
                                      const std::string& path) {
  for (const LogFileRead& read : logs)
    if (read.path == path) return &read;
  return nullptr;
}

bool delete_log_files(Console& console, const RunSettings& settings,
                      std::span<const LogFileRead> logs) {
  bool all_deleted = true;
  for (const LogFile& file : find_log_files(settings)) {
    if (file.standard_input) continue;
    const std::string& path = file.path;
    std::string lower = ascii_lower(path);
    const LogFileRead* read = read_record(logs, path);
    // Only what this run counted may go: a log it never read (with -i
    // alone, or one that appeared meanwhile) still holds uncounted lines.
    if (!read) {
      console_print(console, "log file %s was not read by this run, not deleted\n",
                    lower.c_str());
      continue;
    }
    if (read->read_failed || !read->read_to_end) {
      console_print(console, "log file %s could not be read to its end, not deleted\n",
                    lower.c_str());
      continue;
    }
    // The processor may still be writing its last line.
    if (read->left_in_line > 0) {
      console_print(console, "log file %s ends inside a line, kept\n", lower.c_str());
      continue;
    }
    if (!delete_one_log(console, path, resolve_path(path),
                        FileStamp{read->size, read->modified_ns}))
      all_deleted = false;
  }
  return all_deleted;
}
