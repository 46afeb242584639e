#include "log/log_line.h"

void interpret_log_line(StatsStore& store, Console& console, LogFileState& state,
                        std::string_view line) {
  // The line kinds are not interpreted yet.
  (void)store;
  (void)console;
  (void)state;
  (void)line;
}
