/*
 * Delivers a text's bytes either straight from a descriptor or through zlib's gzip decoder, as
 * chosen when the source is set up. Both ways take their input through read_fd, which retries
 * interrupted reads and counts what it took, so for gzip data `consumed` counts compressed bytes.
 * A failure sticks: once `failed` is set, byte_source_read gives -1 until the source is set up
 * again.
 */
#include "platform/byte_source.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <new>

constexpr size_t kGzipInputSize = 64 * 1024;

struct GzipInput {
  z_stream stream{};
  bool in_member = false;   // inside a gzip member that has not ended yet
  bool any_member = false;  // a member has begun
  bool input_ended = false;
  unsigned char input[kGzipInputSize];
};

void GzipInputDeleter::operator()(GzipInput* input) const {
  inflateEnd(&input->stream);
  delete input;
}

void byte_source_plain(ByteSource& source, int fd) {
  // Assigning a fresh source drops an earlier decompressor and resets the counters, the bound and
  // `failed`.
  source = ByteSource{};
  source.fd = fd;
}

bool byte_source_gzip(ByteSource& source, int fd) {
  byte_source_plain(source, fd);
  GzipInput* input = new (std::nothrow) GzipInput;
  if (!input) return false;
  // 16 + the largest window: gzip framing, not zlib's.
  if (inflateInit2(&input->stream, 16 + MAX_WBITS) != Z_OK) {
    // The state is not yet owned by source.gzip, whose deleter would call inflateEnd on a stream
    // that was never set up.
    delete input;
    return false;
  }
  source.gzip.reset(input);
  return true;
}

bool byte_source_open(ByteSource& source, int fd, bool compressed) {
  if (compressed) return byte_source_gzip(source, fd);
  byte_source_plain(source, fd);
  return true;
}

static long read_fd(ByteSource& source, void* buffer, size_t capacity) {
  for (;;) {
    ssize_t got = read(source.fd, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      source.failed = true;
      return -1;
    }
    source.consumed += got;
    return static_cast<long>(got);
  }
}

static long fail(ByteSource& source) {
  source.failed = true;
  return -1;
}

static long read_gzip(ByteSource& source, char* buffer, size_t capacity) {
  GzipInput& g = *source.gzip;
  z_stream& z = g.stream;
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  z.avail_out = static_cast<uInt>(capacity);
  // Goes on until at least one byte has come out: a piece of input may yield none, as a member's
  // header does, and a return of 0 would read as the end.
  while (z.avail_out == capacity) {
    if (z.avail_in == 0) {
      if (g.input_ended) break;
      long got = read_fd(source, g.input, sizeof g.input);
      if (got < 0) return -1;
      if (got == 0) {
        g.input_ended = true;
        break;
      }
      z.next_in = g.input;
      z.avail_in = static_cast<uInt>(got);
    }
    // No gzip member begins with a zero byte, so after a member zeros can only be padding.
    if (!g.in_member && g.any_member && z.next_in[0] == 0) {
      // Zero bytes that pad the file after its last member, as gzip takes them.
      while (z.avail_in > 0 && z.next_in[0] == 0) {
        ++z.next_in;
        --z.avail_in;
      }
      continue;
    }
    if (!g.in_member) {
      // Another member follows the one that ended.
      if (inflateReset(&z) != Z_OK) return fail(source);
      g.in_member = true;
      g.any_member = true;
    }
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      g.in_member = false;
    } else if (rc == Z_BUF_ERROR) {
      // With the input used up, this code only asks for more, which the next round reads.
      if (z.avail_in != 0) return fail(source);
    } else if (rc != Z_OK) {
      return fail(source);
    }
  }
  size_t produced = capacity - z.avail_out;
  // An end inside a member, or before any began (an empty file), is a failure. Bytes decoded
  // before the cut are delivered first; the call after them fails.
  if (produced == 0 && g.input_ended && (g.in_member || !g.any_member)) return fail(source);
  return static_cast<long>(produced);
}

long byte_source_read(ByteSource& source, char* buffer, size_t capacity) {
  if (source.failed) return -1;
  if (source.gzip) return read_gzip(source, buffer, capacity);
  if (source.remaining < 0) return read_fd(source, buffer, capacity);
  // With 10 bytes remaining and a capacity of 4096, 10 are asked for; once they have come, the
  // next call returns 0 without a read.
  if (static_cast<long long>(capacity) > source.remaining)
    capacity = static_cast<size_t>(source.remaining);
  if (capacity == 0) return 0;
  long got = read_fd(source, buffer, capacity);
  if (got > 0) source.remaining -= got;
  return got;
}
