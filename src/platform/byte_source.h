// Where the bytes of a text come from: an open descriptor read as it is (a
// file, standard input), or one holding gzip data that is decompressed as it
// is read. The text reader reads through it.
#pragma once

#include <cstddef>
#include <memory>

struct GzipInput;  // the decompressor's state
struct GzipInputDeleter {
  void operator()(GzipInput* input) const;
};

struct ByteSource {
  int fd = -1;
  std::unique_ptr<GzipInput, GzipInputDeleter> gzip;  // null: the bytes as they are
  bool failed = false;     // a read error, or compressed data that is damaged or cut short
  long long consumed = 0;  // bytes taken from fd so far
  // Plain data: bytes it may still deliver before it ends as at the file's
  // end; -1 for no bound (to the file's end, whenever that is met).
  long long remaining = -1;
};

// Reads fd as it is.
void byte_source_plain(ByteSource& source, int fd);
// Decompresses the gzip data of fd (one member or several in a row); false
// when the decompressor could not be set up.
bool byte_source_gzip(ByteSource& source, int fd);
// One or the other: decompressed when `compressed`; false as byte_source_gzip.
bool byte_source_open(ByteSource& source, int fd, bool compressed);

// Up to `capacity` bytes: how many came, 0 at the end, -1 on a failure
// (which sets `failed`). The descriptor stays open.
long byte_source_read(ByteSource& source, char* buffer, size_t capacity);
