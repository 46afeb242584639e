/*
 * Finds and adds the records of the area, node and date tables, and collects duplicate counts by
 * node and tag. A find brings the table's index up to date, turns the key into a number and the
 * number into a place, and leaves that record current; an add numbers the key first and then
 * appends the record. Whatever moves records or changes their keys has to have the index rebuilt.
 * Duplicate counts gather in the store's pairs and reach the nodes' lists only through
 * settle_dupe_lists.
 */
#include "stats/tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/shown_text.h"
#include "stats/day_ledger.h"
#include "stats/text_compare.h"
#include "stats/text_scan.h"


static std::string_view key_of(const AreaStats& r) { return r.tag; }
static std::string_view key_of(const NodeStats& r) { return r.address; }
// Read up to the terminating NUL, which add_date and normalise_day_key both write.
static std::string_view key_of(const DateStats& r) { return r.date; }

// The keys each table can number: twice the table's (tables.h).
template <typename Record>
static uint32_t most_keys(const StatsTable<Record>&);
template <>
uint32_t most_keys(const AreaTable&) { return 2 * kAreaCapacity; }
template <>
uint32_t most_keys(const NodeTable&) { return 2 * kNodeCapacity; }
template <>
uint32_t most_keys(const DateTable&) { return 2 * kDateCapacity; }

// Numbers the table's keys again, each its place; a key the table holds
// twice is found at its first place, as a walk from the front finds it.
template <typename Record>
static void rebuild_index(StatsTable<Record>& table, size_t exact_at) {
  TableIndex& index = table.index;
  if (!index.keys)
    index.keys = std::make_unique<KeyInterner>(most_keys(table));
  else
    index.keys->clear();
  index.places.clear();
  for (int i = 0; i < table.count(); ++i) {
    bool added = false;
    index.keys->intern(IndexKey(key_of(table.at(i)), exact_at), added);
    // Numbers are given out in sequence, so the pushed place lands at the key's number. Keys A, B,
    // A, C get the numbers 0, 1 and 2 with places 0, 1 and 3; the second A adds nothing.
    if (added) index.places.push_back(i);
  }
  index.indexed = table.entries.size();
  index.stale = false;
}

// Comparing the counts also catches records that were put into or taken from `entries` without
// append_record.
template <typename Record>
static void refresh_index(StatsTable<Record>& table, size_t exact_at) {
  if (table.index.stale || table.index.indexed != table.entries.size())
    rebuild_index(table, exact_at);
}

template <typename Record>
static bool find_key_in(StatsTable<Record>& table, const IndexKey& key, size_t exact_at) {
  refresh_index(table, exact_at);
  const TableIndex& index = table.index;
  int32_t id = index.keys->find(key);
  // A key may have a number and yet no record here, either past the end of `places` or with place
  // -1. That counts as not found, and `current` stays as it was.
  if (id < 0 || static_cast<size_t>(id) >= index.places.size()) return false;
  int32_t place = index.places[static_cast<size_t>(id)];
  if (place < 0) return false;
  table.current = place;
  return true;
}

template <typename Record>
static bool find_in(StatsTable<Record>& table, std::string_view key, size_t exact_at) {
  return find_key_in(table, IndexKey(key, exact_at), exact_at);
}

// The number of a key the table is about to hold; -1 when there is no
// memory for it.
template <typename Record>
static int32_t new_key_number(StatsTable<Record>& table, std::string_view key, size_t exact_at) {
  // Must come before the numbering, since a rebuild clears the interner and would void the number.
  refresh_index(table, exact_at);
  try {
    bool added = false;
    int32_t id = table.index.keys->intern(IndexKey(key, exact_at), added);
    std::vector<int32_t>& places = table.index.places;
    // The key may have been numbered earlier, or others numbered before it, so the list is filled
    // up with -1 to reach `id`. The place itself is set by append_record.
    if (id >= 0 && places.size() <= static_cast<size_t>(id))
      places.resize(static_cast<size_t>(id) + 1, -1);
    return id;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Appends the record of the key numbered `id` and makes it the current one.
template <typename Record>
static void append_record(StatsTable<Record>& table, std::unique_ptr<Record> record, int32_t id) {
  // Taken before the push, when the count is the new record's place. Setting `indexed` to the new
  // count afterwards spares the next find a full rebuild.
  int32_t position = table.count();
  table.entries.push_back(std::move(record));
  table.index.places[static_cast<size_t>(id)] = position;
  table.index.indexed = table.entries.size();
  table.current = position;
}

// Also creates the interner of a table that has none yet.
void refresh_indexes(StatsStore& store) {
  refresh_index(store.areas, kAreaExactAt);
  refresh_index(store.nodes, kNodeExactAt);
  refresh_index(store.dates, kDateExactAt);
}

bool find_area(StatsStore& store, std::string_view tag) {
  return find_in(store.areas, tag, kAreaExactAt);
}

// A record for a new key of `table`, with the key's number; the end of the
// run when the table is full or there is no memory.
template <typename Record>
static std::unique_ptr<Record> new_record(StatsTable<Record>& table, int capacity,
                                          std::string_view key, size_t exact_at, int32_t& id) {
  std::unique_ptr<Record> record;
  id = -1;
  // The capacity is tested before the key is numbered, so a full table uses up no number. Each
  // failure leaves `id` at -1 and the result null, the one sign the callers test.
  if (table.count() < capacity) record.reset(new (std::nothrow) Record);
  if (record) id = new_key_number(table, key, exact_at);
  if (id < 0) record.reset();
  return record;
}

// The tag must not be in the table yet: a second record would take over the place of its number,
// and finds would give the later record until the next rebuild. The code after fatal() relies on
// it not returning.
void add_area(StatsStore& store, Console& console, std::string_view tag) {
  int32_t id;
  std::unique_ptr<AreaStats> record = new_record(store.areas, kAreaCapacity, tag, kAreaExactAt, id);
  if (!record)
    fatal(console, "unable to allocate space for area %s (#%d)\n", shown_text(tag).c_str(),
          store.areas.count());
  record->tag.assign(tag);
  // The count before the append is the place the record is about to get.
  record->number = store.areas.count();
  append_record(store.areas, std::move(record), id);
}

bool find_node(StatsStore& store, std::string_view address) {
  return find_in(store.nodes, address, kNodeExactAt);
}

void add_node(StatsStore& store, Console& console, std::string_view address) {
  int32_t id;
  std::unique_ptr<NodeStats> record =
      new_record(store.nodes, kNodeCapacity, address, kNodeExactAt, id);
  if (!record)
    fatal(console, "unable to allocate space for address %s (#%d)\n",
          shown_text(address).c_str(), store.nodes.count());
  record->address.assign(address);
  append_record(store.nodes, std::move(record), id);
}

bool find_date(StatsStore& store, std::string_view key) {
  // Cut just as in add_date, or a key shortened when added would not be found again.
  return find_in(store.dates, cut_date_key(key), kDateExactAt);
}

// The same rule as the index uses: one character compared exactly, the rest without regard to
// case.
bool same_day_key(std::string_view a, std::string_view b) {
  return exact_char(a, kDateExactAt) == exact_char(b, kDateExactAt) && fold_compare(a, b) == 0;
}

void add_date(StatsStore& store, Console& console, std::string_view key) {
  key = cut_date_key(key);
  int32_t id;
  std::unique_ptr<DateStats> record = new_record(store.dates, kDateCapacity, key, kDateExactAt, id);
  if (!record)
    fatal(console, "unable to allocate space for date %s (#%d)\n", shown_text(key).c_str(),
          store.dates.count());
  console_info(console, "  processing %s\n", shown_text(key).c_str());
  // Needs a key of at most kDateKeyLength characters, which leaves the last byte of `date` for the
  // NUL.
  std::memcpy(record->date, key.data(), key.size());
  record->date[key.size()] = '\0';
  // Other structures name the day by this number, so it stays when order_dates moves the record.
  record->id = static_cast<uint32_t>(store.dates.count());
  append_record(store.dates, std::move(record), id);
}

void look_up_area(StatsStore& store, Console& console, std::string_view tag) {
  if (!find_area(store, tag)) add_area(store, console, tag);
}

// Searches with the key already built; only a miss builds it again, from the text.
void look_up_area(StatsStore& store, Console& console, const FoldedAreaTag& tag) {
  if (!find_key_in(store.areas, tag.key(), kAreaExactAt))
    add_area(store, console, tag.text());
}

void look_up_node(StatsStore& store, Console& console, std::string_view address) {
  if (!find_node(store, address)) add_node(store, console, address);
}

void look_up_date(StatsStore& store, Console& console, std::string_view key) {
  if (!find_date(store, key)) add_date(store, console, key);
}

// Text that does not scan as three numbers with colons leaves the day unchanged. "05:30:10" gives
// 18000 + 1800 + 10 = 19810, and one time can move both ends.
void widen_time_of_day(DateStats& day, std::string_view time_text) {
  ScanCursor c = scan_cursor(time_text);
  uint32_t hours = 0, minutes = 0, seconds = 0;
  if (!scan_unsigned(c, hours) || !scan_char(c, ':') || !scan_unsigned(c, minutes) ||
      !scan_char(c, ':') || !scan_unsigned(c, seconds))
    return;
  uint32_t t = hours * 3600u + minutes * 60u + seconds;
  if (t < day.earliest_time) day.earliest_time = t;
  if (t > day.latest_time) day.latest_time = t;
}

void record_time_of_day(StatsStore& store, std::string_view time_text) {
  // Without a day there is no current record to read, so the time is dropped.
  if (store.dates.count() > 0) widen_time_of_day(store.dates.current_record(), time_text);
}

// The number of `tag` in the pool, added when it is new.
static uint32_t intern_tag(TagPool& pool, std::string_view tag) {
  // Keeps half the slots empty so that each probe ends: the 513th tag needs 1026 slots and turns
  // 1024 into 2048. Only the slots are laid out anew; the tags keep their numbers, which the pairs
  // and lists hold.
  if (pool.slots.size() < 2 * (pool.tags.size() + 1)) {
    size_t slots = pool.slots.empty() ? 1024 : pool.slots.size() * 2;
    pool.slots.assign(slots, -1);
    for (size_t n = 0; n < pool.tags.size(); ++n) {
      // No comparison is needed here, as the tags in the pool all differ.
      size_t i = index_hash(pool.tags[n]) & (slots - 1);
      while (pool.slots[i] >= 0) i = (i + 1) & (slots - 1);
      pool.slots[i] = static_cast<int32_t>(n);
    }
  }
  size_t mask = pool.slots.size() - 1;
  size_t i = index_hash(tag) & mask;
  // Neither hash nor comparison folds case, so "Foo" and "FOO" are two tags.
  for (; pool.slots[i] >= 0; i = (i + 1) & mask)
    if (pool.tags[static_cast<size_t>(pool.slots[i])] == tag)
      return static_cast<uint32_t>(pool.slots[i]);
  pool.slots[i] = static_cast<int32_t>(pool.tags.size());
  pool.tags.emplace_back(tag);
  return static_cast<uint32_t>(pool.tags.size() - 1);
}

// Adds to the pairs of the run's tables, noted in the ledger of days.
static void add_noted_dupe_entry(StatsStore& store, int node_index, uint32_t tag,
                                 uint32_t count) {
  // The adding functions below all pass through here, so the ledger is told of each count that
  // reaches the pairs.
  if (store.ledger) ledger_dupe(store, node_index, tag, count);
  store.dupe_pairs.add(static_cast<uint32_t>(node_index), tag, count);
}

void add_dupe_count(StatsStore& store, int node_index, std::string_view tag, uint32_t count) {
  add_noted_dupe_entry(store, node_index, intern_tag(store.dupe_tags, tag), count);
}

uint32_t area_dupe_tag_number(StatsStore& store, AreaStats& area, std::string_view tag) {
  const std::vector<std::string>& tags = store.dupe_tags.tags;
  // The remembered number is checked against the text, because the tag given may be spelled in
  // another case than last time; the area then remembers the new one.
  if (area.dupe_tag < 0 || static_cast<size_t>(area.dupe_tag) >= tags.size() ||
      tags[static_cast<size_t>(area.dupe_tag)] != tag)
    area.dupe_tag = static_cast<int32_t>(intern_tag(store.dupe_tags, tag));
  return static_cast<uint32_t>(area.dupe_tag);
}

void add_area_dupe_count(StatsStore& store, int node_index, AreaStats& area, std::string_view tag,
                         uint32_t count) {
  add_noted_dupe_entry(store, node_index, area_dupe_tag_number(store, area, tag), count);
}

// Lets a caller look a tag up once and then add by number with add_dupe_count_of_tag.
uint32_t dupe_tag_number(StatsStore& store, std::string_view tag) {
  return intern_tag(store.dupe_tags, tag);
}

void add_dupe_count_of_tag(StatsStore& store, int node_index, uint32_t tag_number,
                           uint32_t count) {
  add_noted_dupe_entry(store, node_index, tag_number, count);
}

// Goes through the pairs twice, first to count each node's entries and then to fill the lists, so
// that each list is allocated once at its full size. The lists are cleared first, so calling it
// again does not double them.
void settle_dupe_lists(StatsStore& store) {
  std::vector<uint32_t> entries(static_cast<size_t>(store.nodes.count()), 0);
  store.dupe_pairs.for_each([&](uint32_t node, uint32_t, uint32_t) { ++entries[node]; });
  for (int i = 0; i < store.nodes.count(); ++i) {
    std::vector<DupeEntry>& list = store.nodes.at(i).dupe_list;
    list.clear();
    list.reserve(entries[static_cast<size_t>(i)]);
  }
  store.dupe_pairs.for_each([&](uint32_t node, uint32_t tag, uint32_t count) {
    store.nodes.at(static_cast<int>(node)).dupe_list.push_back(DupeEntry{tag, count});
  });
}

// Asks for the memory of a pair eight additions before it is needed. With 20 additions, the first
// loop covers 0 to 7 and the main loop 8 to 19 while it handles 0 to 11.
void add_dupe_counts_of_tags(StatsStore& store, const DupeAddition* additions, size_t n) {
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n && i < kAhead; ++i)
    store.dupe_pairs.prefetch(additions[i].node, additions[i].tag);
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      store.dupe_pairs.prefetch(additions[i + kAhead].node, additions[i + kAhead].tag);
    const DupeAddition& a = additions[i];
    add_noted_dupe_entry(store, static_cast<int>(a.node), a.tag, a.count);
  }
}

void set_node_address(StatsStore& store, int node_index, std::string_view address) {
  store.nodes.at(node_index).address.assign(address);
  // The index still knows the record by its old address.
  table_reordered(store.nodes);
}

// The three numbers of a key read as "%d-%d-%d"; false unless all three are.
static bool key_numbers(std::string_view key, int16_t& a, int16_t& b, int16_t& c) {
  // What follows the third number is not looked at.
  ScanCursor cursor = scan_cursor(key);
  return scan_int16(cursor, a) && scan_char(cursor, '-') && scan_int16(cursor, b) &&
         scan_char(cursor, '-') && scan_int16(cursor, c);
}

void normalise_day_key(const char* key, char (&out)[kDateKeyLength + 1]) {
  size_t length = std::strlen(key);
  // Copied first, so that a key that is not three numbers, or whose first number is above 12 and
  // so taken for a year, comes out unchanged. `key` must fit `out` with its NUL.
  std::memcpy(out, key, length + 1);
  int16_t a = 0, b = 0, year = 0;
  if (!key_numbers(std::string_view(key, length), a, b, year) || a > 12) return;
  char rewritten[64];
  // "3-4-98" becomes "  98-03-04", the year padded with blanks to four places.
  int written = std::snprintf(rewritten, sizeof rewritten, "%4d-%02d-%02d", year, a, b);
  // "3-4-12345" would give the 11 characters "12345-03-04" and is cut to "12345-03-0".
  size_t kept = std::min(static_cast<size_t>(written), kDateKeyLength);  // cut to a key's size
  std::memcpy(out, rewritten, kept);
  out[kept] = '\0';
}

bool day_key_in_normal_form(std::string_view key) {
  int16_t year = 0, month = 0, day = 0;
  // Writes the numbers back and compares: "1998-03-04" comes out the same, while "1998-3-4" does
  // not.
  if (!key_numbers(key, year, month, day)) return false;
  char written[64];
  int length = std::snprintf(written, sizeof written, "%4d-%02d-%02d", year, month, day);
  return std::string_view(written, static_cast<size_t>(length)) == key;
}

// Run it once the last days are noted, since order_key in last_days.h takes a day's number for its
// place in this table.
void order_dates(StatsStore& store) {
  DateTable& dates = store.dates;
  for (auto& record : dates.entries) {
    // A key of the history is normalised already: a two-digit year up to
    // 12 would read as a month once more.
    if (record->key_normalised) continue;
    char normalised[kDateKeyLength + 1];
    normalise_day_key(record->date, normalised);
    std::memcpy(record->date, normalised, sizeof normalised);
    record->key_normalised = true;
  }
  // Stable, so days whose keys compare equal stay in order of creation.
  std::stable_sort(dates.entries.begin(), dates.entries.end(),
                   [](const std::unique_ptr<DateStats>& x, const std::unique_ptr<DateStats>& y) {
                     return fold_compare(x->date, y->date) < 0;
                   });
  table_reordered(dates);
}
