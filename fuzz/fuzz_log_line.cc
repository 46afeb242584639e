// Feeds the log line interpreter with the lines of the input, one file.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "log/log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  std::string text;
  Console console = fuzz_console(text);
  StatsStore stats;
  RunSettings settings;
  DaySelection period;
  LogsRead logs;
  static char block[4096];
  try {
    read_log_file(console, stats, LogStageInput{settings, period, {}, 0, false}, logs, path,
                  static_cast<int64_t>(size), block, sizeof block);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
