#include "platform/range_hash.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/files.h"

// Larger reads from the page cache are no faster, and the block is read
// again by the hash while it is still in the core's own cache.
constexpr size_t kHashBlock = 1 << 20;

bool hash_file_range(int fd, ContentHash& hash, int64_t from, int64_t to,
                     const std::atomic<bool>* stop) {
  if (from >= to) return true;
  std::unique_ptr<char[]> buffer(new char[kHashBlock]);
  while (from < to) {
    if (stop && stop->load(std::memory_order_relaxed)) return false;
    size_t want = static_cast<size_t>(std::min<int64_t>(kHashBlock, to - from));
    long got = read_file_at(fd, buffer.get(), want, from);
    if (got <= 0) return false;
    content_hash_update(hash, buffer.get(), static_cast<size_t>(got));
    from += got;
  }
  return true;
}

RangeHasher::RangeHasher(int fd, const ContentHash& from_state, int64_t from, int64_t to)
    : to_(to) {
  content_hash_copy(hash_, from_state);
  thread_ = std::thread([this, fd, from, to] {
    try {
      complete_ = hash_file_range(fd, hash_, from, to, &stop_);
    } catch (const std::bad_alloc&) {
      complete_ = false;
    }
  });
}

RangeHasher::~RangeHasher() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool RangeHasher::finish() {
  if (thread_.joinable()) thread_.join();
  return complete_;
}
