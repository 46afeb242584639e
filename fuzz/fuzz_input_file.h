// A fuzz input handed to a file reader through an in-memory file, so no
// scratch file is written per input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/console.h"

// Replaces the content of one memory file with the input and returns a path
// that opens it.
inline std::string fuzz_input_path(const uint8_t* data, size_t size) {
  static int fd = memfd_create("cairnlog-fuzz", 0);
  if (ftruncate(fd, 0) != 0) return std::string();
  if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return std::string();
  return "/proc/self/fd/" + std::to_string(fd);
}

// Thrown by the console when the run ends (a fatal line), so the target
// returns instead of the process exiting.
struct FuzzRunEnded {
  int status;
};

[[noreturn]] inline void fuzz_end_run(int status) { throw FuzzRunEnded{status}; }

// A console that keeps every line in `text` and ends a run by throwing
// (a full table ends the run by design).
inline Console fuzz_console(std::string& text) {
  Console console;
  console.capture = &text;
  console.capture_err = &text;
  console.end_run = fuzz_end_run;
  return console;
}
