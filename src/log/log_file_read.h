// What the log stage says of each log it read: the record by which the
// history append tells whether another run counted the same bytes, and by
// which -k decides whether a log may go.
#pragma once

#include <cstdint>
#include <string>

// A log file the log stage read: its size when it was found, and when the
// reading had reached its end (what -k compares before deleting it), and
// whether a read error ended the reading before the file's end.
struct LogFileRead {
  std::string path;
  int64_t size = 0;
  int64_t size_when_read = 0;
  bool read_failed = false;
  // The period left out some of its lines: how far such a log was counted
  // says nothing of which lines were, so no later run may resume it.
  bool period_left_out = false;
  int64_t modified_ns = 0;    // modification time when it was opened
  bool read_to_end = false;   // the reading ended at the file's end or a Ctrl-Z
  bool compressed = false;    // a .gz log; positions are of its decompressed text
  int64_t counted_from = 0;   // this run counted its bytes from here (an earlier run the rest)
  int64_t counted_to = 0;     // up to here
  // Bytes after its last line end that this run left for the next (a line
  // the processor may still be writing); -k keeps such a log.
  int64_t left_in_line = 0;
  // Standard input under -l: the unnamed file holding its copy, open for
  // the whole run; -1 for a log read from its file.
  int copy_fd = -1;
};
