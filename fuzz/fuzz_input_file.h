// A fuzz input handed to a file reader through an in-memory file, so no
// scratch file is written per input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the content of one memory file with the input and returns a path
// that opens it.
inline std::string fuzz_input_path(const uint8_t* data, size_t size) {
  static int fd = memfd_create("cairnlog-fuzz", 0);
  if (ftruncate(fd, 0) != 0) return std::string();
  if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return std::string();
  return "/proc/self/fd/" + std::to_string(fd);
}

// Lines (and pieces of long lines) an input can give at the most; inputs
// that could fill a statistics table are passed over, since a full table
// ends the run by design.
inline size_t fuzz_piece_bound(const uint8_t* data, size_t size, size_t piece) {
  size_t lines = 1 + size / piece;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  return lines;
}
