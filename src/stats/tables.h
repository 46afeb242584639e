// Lookups and additions in the statistics tables. Callers call a find first
// and the add only when the find failed; after either, the table's current
// index names the record for the key. Key texts are copied.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/console.h"
#include "stats/stats_store.h"

// Brings the tables' indexes up to date, for lookups by number (their
// interners and places) that go around the calls below.
void refresh_indexes(StatsStore& store);

bool find_area(StatsStore& store, std::string_view tag);
void add_area(StatsStore& store, Console& console, std::string_view tag);
bool find_node(StatsStore& store, std::string_view address);
void add_node(StatsStore& store, Console& console, std::string_view address);
// Day keys are cut to their first 10 characters before the lookup.
bool find_date(StatsStore& store, std::string_view key);
// Whether two keys (cut already) name one day of the table.
bool same_day_key(std::string_view a, std::string_view b);
void add_date(StatsStore& store, Console& console, std::string_view key);

// Find, else add: the common pattern of every reader.
void look_up_area(StatsStore& store, Console& console, std::string_view tag);
void look_up_node(StatsStore& store, Console& console, std::string_view address);
void look_up_date(StatsStore& store, Console& console, std::string_view key);

// The character position each table compares exactly before the full key.
constexpr size_t kAreaExactAt = 0;
constexpr size_t kNodeExactAt = 2;
constexpr size_t kDateExactAt = 4;

// A day key as the day table holds it: its first kDateKeyLength characters.
inline std::string_view cut_date_key(std::string_view key) {
  return key.substr(0, key.size() < kDateKeyLength ? key.size() : kDateKeyLength);
}

// An area tag folded to upper case, built in one pass with its index key
// from the tag as written.
class FoldedAreaTag {
 public:
  explicit FoldedAreaTag(std::string_view tag) : key_(tag, kAreaExactAt, true) {}
  std::string_view text() const { return key_.text(); }
  const IndexKey& key() const { return key_; }

 private:
  static_assert(kAreaExactAt == 0);  // the first character, folded like the rest
  IndexKey key_;
};

void look_up_area(StatsStore& store, Console& console, const FoldedAreaTag& tag);

// Widens the current day's earliest and latest time with a "%lu:%lu:%lu"
// time text; a text without all three numbers changes nothing.
void record_time_of_day(StatsStore& store, std::string_view time_text);
// The same for `day`.
void widen_time_of_day(DateStats& day, std::string_view time_text);

// Adds `count` duplicates in area `tag` to the list of the node at
// `node_index` (an entry per tag, compared byte for byte).
void add_dupe_count(StatsStore& store, int node_index, std::string_view tag, uint32_t count);
// The same for the tag of `area` (the tag given is that tag folded to upper
// case); the area remembers the tag's number for the next call.
void add_area_dupe_count(StatsStore& store, int node_index, AreaStats& area, std::string_view tag,
                         uint32_t count);

// The number of `tag`, the tag of `area` folded to upper case, in the
// store's tag pool, added when it is new; the area remembers it.
uint32_t area_dupe_tag_number(StatsStore& store, AreaStats& area, std::string_view tag);

// The number of `tag` in the store's tag pool, added when it is new; and the
// addition of `count` duplicates under a tag number to a node's list.
uint32_t dupe_tag_number(StatsStore& store, std::string_view tag);
void add_dupe_count_of_tag(StatsStore& store, int node_index, uint32_t tag_number,
                           uint32_t count);
// A batch of such additions, in order: each pair's slot is fetched ahead.
struct DupeAddition {
  uint32_t node, tag, count;
};
void add_dupe_counts_of_tags(StatsStore& store, const DupeAddition* additions, size_t n);

// Makes every node's dupe_list from the store's pairs: each pair of the
// node in the order of its first addition. The lists stand for the pairs
// added so far; the readers of the tables make them at their end.
void settle_dupe_lists(StatsStore& store);

// Rewrites the address of a node in place (the index follows).
void set_node_address(StatsStore& store, int node_index, std::string_view address);

// Must be called after the entries of a table were put in another order,
// so that later lookups find the right positions.
template <typename Record>
void table_reordered(StatsTable<Record>& table) {
  table.index.stale = true;
}

// The key of a day as the reports show it: a month-day-year key (its first
// number at most 12) rewritten to year-month-day form, cut to a key's
// length; any other key as it is.
void normalise_day_key(const char* key, char (&out)[kDateKeyLength + 1]);
// Whether a key is what that rewriting writes, as the history holds its
// keys: "  12-01-05" is (the year 12), "12-01-05" is not.
bool day_key_in_normal_form(std::string_view key);

// Rewrites every day key not normalised yet from month-day-year to
// year-month-day form and sorts the days ascending by key; equal keys keep
// their order.
void order_dates(StatsStore& store);
