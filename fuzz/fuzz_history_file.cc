// Reads the input as a history file.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "history/history_reader.h"

// Feeds arbitrary bytes to the history reader. Store and console are new for each input, the
// static block is reused, and a fatal end arrives as FuzzRunEnded and counts as a normal return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_input_path(data, size);
  std::string text;
  Console console = fuzz_console(text);
  StatsStore stats;
  DaySelection period;
  static char block[kHistoryBlockMinimum * 2];
  try {
    read_history_file(console, stats, period, path, block, sizeof block);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
