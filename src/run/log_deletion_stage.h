// -k: deleting the logs the run counted, and putting back the logs a killed
// run left under a hidden name while it was deleting them.
#pragma once

#include <string>

#include <span>

#include "base/console.h"
#include "base/run_settings.h"
#include "log/log_file_read.h"
#include "platform/files.h"

// Puts back the logs hidden by killed runs in the folder of a log file
// pattern, before the folder is searched.
void restore_hidden_logs_for(Console& console, const std::string& pattern);

// Deletes one counted log (its path as the program names it) when it is
// still the size and age it was counted at; says on the console what
// became of it. False when it could not be deleted for a reason other
// than a change (the run then ends with status 1).
// `shown` is the path as the program names it, `path` the operating system
// path.
bool delete_one_log(Console& console, const std::string& shown, const std::string& path,
                    const FileStamp& counted);

// Deletes the files matching the log file patterns of `settings` that this
// run counted to their end (as `logs` tells) and that are unchanged since
// (-k); false when one that was due could not be deleted (told on standard
// error).
bool delete_log_files(Console& console, const RunSettings& settings,
                      std::span<const LogFileRead> logs);
