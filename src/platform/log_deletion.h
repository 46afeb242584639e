// Deleting a log that the run counted without losing a line the processor
// wrote after the counting: the log is moved to a hidden name in its folder,
// checked through that name against the size and modification time that
// were counted, and only then unlinked. Where the system grants a write
// lease, a log that another process holds open is kept as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

enum class LogDeletion {
  deleted,
  changed,        // it changed meanwhile: back under its name, kept
  kept_as,        // it changed and a new file took its name: kept as `kept_as`
  open_elsewhere, // another process holds it open: kept
  failed,         // it could not be moved or unlinked (`error` is errno)
};

struct LogDeletionOutcome {
  LogDeletion result = LogDeletion::failed;
  std::string kept_as;  // operating system path, for LogDeletion::kept_as
  int error = 0;
};

// Deletes the log at `path` (an operating system path) when it is still
// what was counted.
LogDeletionOutcome delete_counted_log(const std::string& path, const FileStamp& counted);

// A log that a killed run left under its hidden name, put back.
struct RestoredLog {
  std::string name;     // operating system path of the log
  std::string kept_as;  // not empty: a new file had its name, kept as this
};

// Puts back every log of the folder (an operating system path, "" for the
// current one) that a run no longer alive left under a hidden name.
std::vector<RestoredLog> restore_hidden_logs(const std::string& folder);
