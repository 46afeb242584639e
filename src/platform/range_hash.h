// Hashing a range of an open file in order, by position, in large blocks:
// at once, or on a thread of its own while the caller reads the same bytes
// for something else.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/content_hash.h"

// Feeds the bytes [from, to) of `fd` to `hash`; false on a read error, a
// file that ends before `to`, or once `stop` is set.
bool hash_file_range(int fd, ContentHash& hash, int64_t from, int64_t to,
                     const std::atomic<bool>* stop = nullptr);

// hash_file_range on a thread of its own, into a copy of the hash it starts
// from; the caller's hash is never touched. Stopped and joined when it goes.
class RangeHasher {
 public:
  // Throws std::system_error when no thread can be started.
  RangeHasher(int fd, const ContentHash& from_state, int64_t from, int64_t to);
  ~RangeHasher();
  RangeHasher(const RangeHasher&) = delete;
  RangeHasher& operator=(const RangeHasher&) = delete;

  // Waits for the thread; then true when every byte of [from, to) was fed,
  // with `hash` the state after them.
  bool finish();
  int64_t to() const { return to_; }
  const ContentHash& hash() const { return hash_; }

 private:
  ContentHash hash_;
  int64_t to_;
  bool complete_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
