// Reads the input as a history file.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "history/history_reader.h"
#include "run/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz_piece_bound(data, size, 8190) > 360) return 0;
  std::string path = fuzz_input_path(data, size);
  RunState run;
  std::string console;
  run.console.capture = &console;
  static char block[kHistoryBlockMinimum * 2];
  read_history_file(run, path, block, sizeof block);
  return 0;
}
