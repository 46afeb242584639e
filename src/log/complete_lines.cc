#include "log/complete_lines.h"

#include <algorithm>
#include <cstring>

#include "log/log_chunks.h"

// Whether the bytes [from, to) of the file hold a Ctrl-Z; true on a read
// error too: the log is then counted as it stood.
static bool holds_ctrl_z(int fd, int64_t from, int64_t to, char* probe, size_t probe_size) {
  while (from < to) {
    size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(probe_size), to - from));
    long got = read_file_at(fd, probe, want, from);
    if (got < 0) return true;
    if (got == 0) return false;
    if (std::memchr(probe, 26, static_cast<size_t>(got))) return true;
    from += got;
  }
  return false;
}

int64_t complete_lines_end(int fd, const FileStamp& stamp, std::time_t started, char* probe,
                           size_t probe_size) {
  constexpr long long kNanoseconds = 1000000000LL;
  long long since = static_cast<long long>(started - kLogWritingSeconds) * kNanoseconds;
  if (stamp.size < 0 || stamp.modified_ns <= since) return -1;
  int64_t size = stamp.size;
  if (size == 0) return 0;
  char last = 0;
  if (read_file_at(fd, &last, 1, size - 1) != 1) return -1;
  if (last == '\n') return size;
  int64_t end = after_last_line_feed(fd, size, probe, probe_size);
  if (end < 0 || holds_ctrl_z(fd, end, size, probe, probe_size)) return size;
  return end;
}
