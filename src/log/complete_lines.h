// With -l, a plain log that the processor may still be writing is counted
// only up to its last line end. A line it has not ended yet would otherwise
// be counted as this run found it, and the next run, going on from the
// position recorded, would count the rest of it as a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/files.h"

// A log changed less than this before the run started may be being written.
constexpr std::time_t kLogWritingSeconds = 60;

// Where the counting of the open plain log `fd`, as `stamp` found it, ends;
// -1 when it reads on to the end of the file, wherever that is then (a log
// last changed kLogWritingSeconds or more before `started`, or one whose
// last byte cannot be read). A log being written is counted to where it
// stood when it was opened, and when its last byte is no line feed, only to
// right after its last line feed, unless a Ctrl-Z follows that (the text
// ends there, the line is whole). `probe` holds `probe_size` bytes.
int64_t complete_lines_end(int fd, const FileStamp& stamp, std::time_t started, char* probe,
                           size_t probe_size);
