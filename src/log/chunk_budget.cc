#include "log/chunk_budget.h"

#include <string>

#include "stats/daily_counts.h"

namespace {

// A heap block's own header.
constexpr size_t kBlockHeader = 16;

// Index slots of a key: a table's index is rebuilt twice as large as it
// needs when it is half full, so up to eight slots a key, and the place of
// a long key's text.
constexpr size_t kIndexBytes = 8 * sizeof(KeyIndex::Slot) + 2 * sizeof(KeyIndex::LongKey);

// A record of a table: its block, its pointer in the table (whose room
// doubles) and its index slots.
template <typename Record>
constexpr size_t record_bytes(bool indexed) {
  return sizeof(Record) + kBlockHeader + 2 * sizeof(void*) + (indexed ? kIndexBytes : 0);
}

// What an empty store of a part holds: the store and the first block of
// its duplicate counts; and its tables' first index slots.
constexpr size_t kStoreBytes = sizeof(StatsStore) + kBlockHeader + 1024;
constexpr size_t kFirstIndexBytes = 3 * 16 * sizeof(KeyIndex::Slot);

// Duplicate counts are held in blocks of this many bytes.
constexpr size_t kDupeBlockBytes = 512;

}  // namespace

size_t key_text_bytes(std::string_view key) {
  size_t bytes = 0;
  if (key.size() > std::string().capacity()) bytes += key.size() + 1 + kBlockHeader;  // the record's
  if (key.size() > kSlotKeyBytes) bytes += 2 * key.size();  // the index's, in a text that doubles
  return bytes;
}

size_t segment_held_bytes(const LogSegment& segment, size_t key_texts, bool indexed) {
  size_t bytes = 2 * sizeof(LogSegment) + segment.events.capacity() * sizeof(ChunkEvent) +
                 segment.texts.capacity();
  if (!segment.store) return bytes;
  const StatsStore& store = *segment.store;
  size_t dupes = store.dupe_additions.size() * sizeof(uint32_t);
  return bytes + kStoreBytes + (indexed ? kFirstIndexBytes : 0) + key_texts +
         static_cast<size_t>(store.areas.count()) * record_bytes<AreaStats>(indexed) +
         static_cast<size_t>(store.nodes.count()) * record_bytes<NodeStats>(indexed) +
         static_cast<size_t>(store.dates.count()) * record_bytes<DateStats>(indexed) +
         daily_counts_bytes(store.daily) + dupes + dupes / kDupeBlockBytes * 2 * sizeof(void*);
}
