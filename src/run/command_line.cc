#include "run/command_line.h"

#include "platform/dir_search.h"
#include "platform/path.h"

void parse_command_line(RunState& run, int argc, const char* const* argv) {
  // Only the log file pattern is taken so far: the first argument.
  if (argc < 2) return;
  const char* pattern = argv[1];
  if (find_files(pattern).empty())
    fatal(run.console, "unable to locate file matching (%s)\n", pattern);
  run.settings.log_file = ascii_upper(pattern);
  run.settings.log_file_given = 1;
}
