// Reads the input as an areas file.
#include <cstdint>
#include <string>

#include "areas/areas_file.h"
#include "fuzz_input_file.h"
#include "run/run_state.h"
#include "stats/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz_piece_bound(data, size, 2046) > 4000) return 0;
  std::string path = fuzz_input_path(data, size);
  RunState run;
  std::string console;
  run.console.capture = &console;
  run.line_buffer.reset(new char[kLineBufferSize]);
  add_area(run.stats, run.console, "KNOWN");  // an empty table would end the run
  read_areas_file(run, path);
  return 0;
}
