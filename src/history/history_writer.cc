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
  console_info(run.console, "writing to history file (%s)\n", lower.c_str());
  // One write of the whole block: a reader or a crash never meets half of it.
  std::string block = build_history_block(run.stats, local_time_now());
  long long size_before = open_file_size(fd);
  if (!write_all(fd, block)) {
    console_print(run.console, "Can't write history file (%s)\n", lower.c_str());
    run.history_write_failed = true;
    // A full disk takes part of a block: cut it off again, or the next run
    // that appends this run's logs anew would count them twice. The lock is
    // still held, so no other block can stand behind it.
    if (size_before >= 0) truncate_open_file(fd, size_before);
  }
  close_file(fd);
}
