// Keys numbered in the order they first came: the number of a key in index
// form (key_index.h: the character compared exactly, then the text folded
// to upper case), and the key of a number.
//
// Each slot of the hash table is one word, the key's hash and its number,
// and the keys themselves are records of their own, the text of a short
// key held in place; so a lookup touches one slot and one record. Any
// number of threads may look keys up while others add them: a lookup
// takes no lock (the table it probes, a record and its text are never
// changed once they can be seen, and a table grown larger leaves the one
// before in place until the interner goes), an addition takes the
// interner's lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "stats/key_index.h"

class KeyInterner {
 public:
  // Holds at most `most` keys.
  explicit KeyInterner(uint32_t most);
  ~KeyInterner();
  KeyInterner(const KeyInterner&) = delete;
  KeyInterner& operator=(const KeyInterner&) = delete;

  // The number of `key`, or -1 when it has none.
  int32_t find(const IndexKey& key) const;
  // The number of `key`, given it now when it had none (`added` then
  // true); -1 when the interner is full, or holds `limit` keys already.
  int32_t intern(const IndexKey& key, bool& added, uint32_t limit = UINT32_MAX);

  // Keys numbered so far (numbers 0 to size() - 1).
  uint32_t size() const { return size_.load(std::memory_order_acquire); }
  uint32_t most() const { return most_; }

  // The key of a number given out: its exactly compared character and its
  // folded text.
  char exact(int32_t id) const { return record(id).exact; }
  std::string_view text(int32_t id) const;

  // Forgets every key; not while another thread looks keys up.
  void clear();

  // The memory it holds.
  size_t held_bytes() const { return held_bytes_; }

 private:
  static constexpr size_t kInlineText = 16;
  static constexpr uint32_t kRecordsPerBlock = 1024;

  struct Record {
    uint32_t hash;
    uint32_t length;
    char exact;
    char text[kInlineText];  // a short key's text, NUL-padded
    const char* long_text;   // a longer key's, else null
  };
  struct Table {
    size_t mask;
    std::unique_ptr<std::atomic<uint64_t>[]> slots;  // hash << 32 | number + 1; 0: empty
  };

  const Record& record(int32_t id) const {
    const Record* block = blocks_[static_cast<uint32_t>(id) / kRecordsPerBlock].load(
        std::memory_order_acquire);
    return block[static_cast<uint32_t>(id) % kRecordsPerBlock];
  }
  static bool same_key(const Record& r, const IndexKey& key);
  int32_t probe(const Table& table, const IndexKey& key) const;
  void place(Table& table, uint32_t hash, uint32_t id);
  void grow();
  const char* keep_text(std::string_view text);

  uint32_t most_;
  std::atomic<uint32_t> size_{0};
  std::atomic<Table*> table_{nullptr};
  std::vector<std::unique_ptr<Table>> tables_;  // the current one last; earlier ones kept
  std::unique_ptr<std::atomic<Record*>[]> blocks_;
  std::vector<std::unique_ptr<Record[]>> record_blocks_;
  std::vector<std::unique_ptr<char[]>> texts_;  // the texts of long keys
  char* text_at_ = nullptr;                     // where the next one goes in the last
  size_t text_room_ = 0;                        // and the bytes left there
  size_t held_bytes_ = 0;
  std::mutex adding_;
};
