// Reads the input as a history file.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "history/history_reader.h"
#include "run/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  RunState run;
  std::string console;
  run.console.capture = &console;
  run.console.end_run = fuzz_end_run;  // a full table ends the run by design
  static char block[kHistoryBlockMinimum * 2];
  try {
    read_history_file(run, path, block, sizeof block);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
