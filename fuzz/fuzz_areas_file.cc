// Reads the input as an areas file.
#include <cstdint>
#include <string>
#include <vector>

#include "areas/areas_file.h"
#include "fuzz_input_file.h"
#include "stats/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  std::string text;
  Console console = fuzz_console(text);
  StatsStore stats;
  static std::vector<char> buffer(kLineBufferSize);
  add_area(stats, console, "KNOWN");  // an empty table would end the run
  try {
    read_areas_file(console, stats, path, buffer);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
