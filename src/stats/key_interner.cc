/*
 * Gives each distinct key the next free number and finds it again by open addressing with linear
 * probing. Readers take no lock: they load the current table, follow slots until an empty one and
 * check the record a slot names. An addition, under the mutex, fills the record first, then stores
 * the slot, then raises the size; the release stores paired with acquire loads mean that whoever
 * sees a slot also sees its finished record. Growing publishes a filled larger table and keeps the
 * old ones, whose readers may still be probing.
 */
#include "stats/key_interner.h"

#include <algorithm>
#include <cstring>

namespace {

// A power of two, and doubling keeps it one, so that `hash & mask` can stand for the remainder.
constexpr size_t kFirstSlots = 64;
constexpr size_t kTextBlock = 64 * 1024;

// The number is stored plus one because a slot of 0 means empty: hash 0 with number 0 gives 1.
uint64_t slot_value(uint32_t hash, uint32_t id) {
  return static_cast<uint64_t>(hash) << 32 | (id + 1);
}

}  // namespace

KeyInterner::KeyInterner(uint32_t most)
    : most_(most),
      blocks_(new std::atomic<Record*>[most / kRecordsPerBlock + 1]) {
  // The array keeps this size for good, so record() can index it without a lock. For 8192 keys it
  // has 9 entries, and numbers 0 to 8191 use the first 8.
  for (uint32_t i = 0; i <= most / kRecordsPerBlock; ++i)
    blocks_[i].store(nullptr, std::memory_order_relaxed);
  clear();
}

KeyInterner::~KeyInterner() = default;

// Frees the tables, records and texts at once, so string views from text() dangle afterwards and
// numbering starts again at 0.
void KeyInterner::clear() {
  tables_.clear();
  record_blocks_.clear();
  texts_.clear();
  text_at_ = nullptr;
  text_room_ = 0;
  for (uint32_t i = 0; i <= most_ / kRecordsPerBlock; ++i)
    blocks_[i].store(nullptr, std::memory_order_relaxed);
  auto table = std::make_unique<Table>();
  table->mask = kFirstSlots - 1;
  table->slots.reset(new std::atomic<uint64_t>[kFirstSlots]);
  for (size_t i = 0; i < kFirstSlots; ++i) table->slots[i].store(0, std::memory_order_relaxed);
  held_bytes_ = kFirstSlots * sizeof(uint64_t) + (most_ / kRecordsPerBlock + 1) * sizeof(void*);
  table_.store(table.get(), std::memory_order_release);
  tables_.push_back(std::move(table));
  size_.store(0, std::memory_order_release);
}

std::string_view KeyInterner::text(int32_t id) const {
  const Record& r = record(id);
  return std::string_view(r.long_text ? r.long_text : r.text, r.length);
}

bool KeyInterner::same_key(const Record& r, const IndexKey& key) {
  std::string_view text = key.text();
  if (r.length != text.size() || r.exact != key.exact()) return false;
  if (r.long_text) return std::memcmp(r.long_text, text.data(), text.size()) == 0;
  // Both are NUL-padded past the text (an IndexKey to kSlotKeyBytes).
  static_assert(kInlineText == 16 && kSlotKeyBytes >= kInlineText);
  // The lengths are equal by now, so the zero padding agrees too and two whole words decide, with
  // no loop over the length.
  uint64_t a[2], b[2];
  std::memcpy(a, r.text, sizeof a);
  std::memcpy(b, text.data(), sizeof b);
  return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
}

// Ends because intern() keeps at least half the slots empty. The hash in the slot is compared
// first, so a record is read only when all 32 bits agree.
int32_t KeyInterner::probe(const Table& table, const IndexKey& key) const {
  uint32_t hash = key.hash();
  for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
    uint64_t slot = table.slots[i].load(std::memory_order_acquire);
    if (slot == 0) return -1;
    if (static_cast<uint32_t>(slot >> 32) != hash) continue;
    int32_t id = static_cast<int32_t>(static_cast<uint32_t>(slot) - 1);
    if (same_key(record(id), key)) return id;
  }
}

int32_t KeyInterner::find(const IndexKey& key) const {
  return probe(*table_.load(std::memory_order_acquire), key);
}

// Does not look for the key, which must be absent from the table.
void KeyInterner::place(Table& table, uint32_t hash, uint32_t id) {
  size_t i = hash & table.mask;
  while (table.slots[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & table.mask;
  table.slots[i].store(slot_value(hash, id), std::memory_order_release);
}

// A table twice as large, holding every key; the one before stays for the
// lookups still in it.
void KeyInterner::grow() {
  const Table& old = *tables_.back();
  size_t slots = 2 * (old.mask + 1);
  auto table = std::make_unique<Table>();
  table->mask = slots - 1;
  table->slots.reset(new std::atomic<uint64_t>[slots]);
  for (size_t i = 0; i < slots; ++i) table->slots[i].store(0, std::memory_order_relaxed);
  // The key being added is not counted in size_ yet, so intern() places it itself after growing.
  uint32_t n = size_.load(std::memory_order_relaxed);
  for (uint32_t id = 0; id < n; ++id) place(*table, record(static_cast<int32_t>(id)).hash, id);
  held_bytes_ += slots * sizeof(uint64_t);
  table_.store(table.get(), std::memory_order_release);
  tables_.push_back(std::move(table));
}

// Cuts texts one after another from a block. A text that does not fit starts a new block, of its
// own size if above 64 KiB, and what was left of the last one goes unused.
const char* KeyInterner::keep_text(std::string_view text) {
  if (text.size() > text_room_) {
    size_t size = std::max(kTextBlock, text.size());
    texts_.emplace_back(new char[size]);
    text_at_ = texts_.back().get();
    text_room_ = size;
    held_bytes_ += size;
  }
  char* at = text_at_;
  std::memcpy(at, text.data(), text.size());
  text_at_ += text.size();
  text_room_ -= text.size();
  return at;
}

int32_t KeyInterner::intern(const IndexKey& key, bool& added, uint32_t limit) {
  added = false;
  int32_t found = find(key);
  if (found >= 0) return found;
  std::lock_guard<std::mutex> lock(adding_);
  // The newest table is complete under the lock, whereas the first search may have used an older
  // one.
  found = probe(*tables_.back(), key);  // another thread may have added it meanwhile
  if (found >= 0) return found;
  uint32_t id = size_.load(std::memory_order_relaxed);
  if (id >= most_ || id >= limit) return -1;
  uint32_t block = id / kRecordsPerBlock;
  Record* records = blocks_[block].load(std::memory_order_relaxed);
  if (!records) {
    record_blocks_.emplace_back(new Record[kRecordsPerBlock]);
    records = record_blocks_.back().get();
    held_bytes_ += kRecordsPerBlock * sizeof(Record);
    blocks_[block].store(records, std::memory_order_release);
  }
  Record& r = records[id % kRecordsPerBlock];
  std::string_view text = key.text();
  r.hash = key.hash();
  r.length = static_cast<uint32_t>(text.size());
  r.exact = key.exact();
  std::memset(r.text, 0, sizeof r.text);
  r.long_text = nullptr;
  if (text.size() <= kInlineText)
    std::memcpy(r.text, text.data(), text.size());
  else
    r.long_text = keep_text(text);
  // Keeps the table at most half full: the 33rd key (id 32) makes 66 > 64, so 64 slots become 128
  // before it is placed.
  if (2 * (static_cast<size_t>(id) + 1) > tables_.back()->mask + 1) grow();
  place(*tables_.back(), r.hash, id);
  size_.store(id + 1, std::memory_order_release);
  added = true;
  return static_cast<int32_t>(id);
}
