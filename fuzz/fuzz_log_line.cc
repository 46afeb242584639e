// Feeds the log line interpreter with the lines of the input, one file.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "log/log_reader.h"
#include "run/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  RunState run;
  std::string console;
  run.console.capture = &console;
  run.console.end_run = fuzz_end_run;  // a full table ends the run by design
  static char block[4096];
  try {
    read_log_file(run, path, static_cast<int64_t>(size), block, sizeof block);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
