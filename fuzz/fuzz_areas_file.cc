// Reads the input as an areas file.
#include <cstdint>
#include <string>

#include "areas/areas_file.h"
#include "fuzz_input_file.h"
#include "run/run_state.h"
#include "stats/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  RunState run;
  std::string console;
  run.console.capture = &console;
  run.console.end_run = fuzz_end_run;  // a full table ends the run by design
  run.line_buffer.reset(new char[kLineBufferSize]);
  add_area(run.stats, run.console, "KNOWN");  // an empty table would end the run
  try {
    read_areas_file(run, path);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
