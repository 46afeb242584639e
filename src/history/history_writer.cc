#include "history/history_writer.h"

#include "history/history_block.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"

void append_history(RunState& run) {
  const std::string& name = run.settings.history_out;
  std::string lower = ascii_lower(name);
  int fd = open_for_locked_append(name);
  if (fd < 0) {
    console_print(run.console, "Can't open history file (%s) for write\n", lower.c_str());
    run.history_write_failed = true;
    return;
  }
  console_print(run.console, "writing to history file (%s)\n", lower.c_str());
  // The block goes out in pieces while the file is locked; when a write
  // fails, the file is cut back to where the block began, so that no half
  // block is left for the next run to read.
  long long start = open_file_size(fd);
  bool written = emit_history_block(run.stats, local_time_now(),
                                    [fd](std::string_view piece) { return write_all(fd, piece); });
  if (!written) {
    if (start >= 0) truncate_open_file(fd, start);
    console_print(run.console, "Can't write history file (%s)\n", lower.c_str());
    run.history_write_failed = true;
  }
  close_file(fd);
}
