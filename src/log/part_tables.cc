/*
 * Builds the tables of one part of a log as its lines are read, then packs them for the merge. A
 * lookup turns a key into its number in the interners the workers share, turns that into a place
 * in this part through PartPlaces, and leaves the table's current place on the record found or
 * made. start_part must come before the lookups, as it sets the pointers they follow, and end_part
 * after the last line, as it regroups the filed days.
 */
#include "log/part_tables.h"

#include <string>

#include "log/log_line.h"
#include "stats/tables.h"

namespace {

// Makes the record of the key numbered `id` the table's current one;
// true when the part had none, which is then made, last.
template <typename Record>
bool enter(PartTable<Record>& table, std::vector<uint64_t>& places, uint32_t part, int32_t id) {
  size_t at = static_cast<size_t>(id);
  if (places.size() <= at) places.resize(at + 1, 0);
  uint64_t place = places[at];
  // The upper half says which part wrote the entry, so a new part voids older entries without
  // clearing them, and the 0 of a fresh entry matches none. Place 5 in part 3 is stored as 3 << 32
  // | 5; in part 4 the 3 no longer matches and the key is entered anew.
  if (static_cast<uint32_t>(place >> 32) == part) {
    table.current = static_cast<int32_t>(static_cast<uint32_t>(place));
    return false;
  }
  // Taken before the record is added, so the count is the new record's place.
  table.current = table.count();
  places[at] = static_cast<uint64_t>(part) << 32 | static_cast<uint32_t>(table.current);
  table.records.emplace_back();
  table.ids.push_back(id);
  return true;
}

// The number of a key, if the interner has room for it.
int32_t key_number(KeyInterner& keys, uint32_t limit, const IndexKey& key) {
  bool added = false;
  int32_t id = keys.intern(key, added, limit);
  // Thrown before the caller touches its table, so no record is left half made.
  if (id < 0) throw PartKeysFull{};
  return id;
}

template <typename Record>
size_t table_bytes(const PartTable<Record>& table) {
  return table.records.capacity() * sizeof(Record) + table.ids.capacity() * sizeof(int32_t);
}

}  // namespace

void start_part(PartTables& part, RunKeys& keys, PartPlaces& places) {
  part = PartTables{};
  part.keys = &keys;
  part.places = &places;
  // Counting up here is what makes the places of the part before stale.
  ++places.part;
  part.areas.records.reserve(places.last_areas);
  part.areas.ids.reserve(places.last_areas);
  part.nodes.records.reserve(places.last_nodes);
  part.nodes.ids.reserve(places.last_nodes);
  part.dates.records.reserve(places.last_dates);
  part.dates.ids.reserve(places.last_dates);
}

// The filed days of the part and its areas' last days, by area in the
// order filed.
static void group_days_by_area(PartTables& part) {
  struct Filed {
    uint32_t area, day, count;
  };
  std::vector<Filed> filed;
  for_each_part_day(part, [&](uint32_t area, uint32_t day, uint32_t count) {
    filed.push_back(Filed{area, day, count});
  });
  // The last days are in the list now; left in the records, for_each_part_day would give them
  // twice.
  for (PartArea& area : part.areas.records) area.day_in = 0;
  std::vector<uint32_t> start(part.areas.records.size() + 1, 0);
  // A counting sort that keeps the filed order within an area. Areas 1, 0, 1 give start 0, 1, 2
  // and then the sums 0, 1, 3, so they go to places 1, 0 and 2. An area that returned to a day
  // keeps several entries for it.
  for (const Filed& f : filed) ++start[f.area + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<Filed> grouped(filed.size());
  for (const Filed& f : filed) grouped[start[f.area]++] = f;
  part.filed_days.clear();
  for (const Filed& f : grouped) {
    put_varint(part.filed_days, f.area);
    put_varint(part.filed_days, f.day);
    put_varint(part.filed_days, f.count);
  }
}

void end_part(PartTables& part) {
  group_days_by_area(part);
  PartPlaces& places = *part.places;
  places.last_areas = part.areas.records.size();
  places.last_nodes = part.nodes.records.size();
  places.last_dates = part.dates.records.size();
}

RunKeys run_keys(StatsStore& store) {
  refresh_indexes(store);
  return RunKeys{store.areas.index.keys.get(), store.nodes.index.keys.get(),
                 store.dates.index.keys.get()};
}

bool room_for_part_line(const PartTables& part) {
  // Checks the most keys a line can add; other workers may take the room meanwhile, so the lookups
  // still check it themselves.
  const RunKeys& keys = *part.keys;
  return keys.areas->size() + kMostNewAreasOfLine <= kAreaCapacity &&
         keys.nodes->size() + kMostNewNodesOfLine <= kNodeCapacity &&
         keys.dates->size() + kMostNewDatesOfLine <= kDateCapacity;
}

size_t part_held_bytes(const PartTables& part) {
  // Capacities are counted, not sizes, since reserved room is held too.
  return table_bytes(part.areas) + table_bytes(part.nodes) + table_bytes(part.dates) +
         part.filed_days.capacity() + part.dupe_additions.capacity() * sizeof(uint32_t) +
         part.hours.by_day.capacity() * sizeof(HoursOfDay) +
         part.hours.not_known.capacity() * sizeof(uint32_t) +
         (part.last_days.node_packet.capacity() + part.last_days.area_traffic.capacity()) *
             sizeof(uint32_t) +
         part.last_days.order.capacity() * sizeof(DayOrderKey) + part.spelling_bytes;
}

void look_up_area(PartTables& part, Console&, const FoldedAreaTag& tag) {
  int32_t id = key_number(*part.keys->areas, kAreaCapacity, tag.key());
  if (enter(part.areas, part.places->areas, part.places->part, id))
    part.areas.current_record().number = static_cast<int16_t>(part.areas.current);
}

void look_up_node(PartTables& part, Console&, std::string_view address) {
  int32_t id = key_number(*part.keys->nodes, kNodeCapacity, IndexKey(address, kNodeExactAt));
  if (!enter(part.nodes, part.places->nodes, part.places->part, id)) return;
  std::string& spelling = part.nodes.current_record().address;
  spelling.assign(address);
  // Only a spelling too long for the string's inline room takes heap, with one byte for its
  // terminator.
  if (spelling.capacity() > std::string().capacity()) part.spelling_bytes += spelling.capacity() + 1;
}

void look_up_date(PartTables& part, Console&, std::string_view key) {
  key = cut_date_key(key);
  int32_t id = key_number(*part.keys->dates, kDateCapacity, IndexKey(key, kDateExactAt));
  if (!enter(part.dates, part.places->dates, part.places->part, id)) return;
  DateStats& day = part.dates.current_record();
  key.copy(day.date, key.size());
  // copy writes no terminator, so the cut key must leave room for one.
  day.date[key.size()] = '\0';
  day.id = static_cast<uint32_t>(part.dates.current);
}

void record_time_of_day(PartTables& part, std::string_view time_text) {
  // Before the first day is named, current is 0 with no record behind it.
  if (part.dates.count() > 0) widen_time_of_day(part.dates.current_record(), time_text);
}

void note_node_packet(PartTables& part, int32_t node, uint32_t day) {
  note_later_day(part, part.last_days, part.last_days.node_packet, static_cast<size_t>(node), day);
}

void note_area_traffic(PartTables& part, int32_t area, uint32_t day) {
  note_later_day(part, part.last_days, part.last_days.area_traffic, static_cast<size_t>(area), day);
}

void file_part_day(PartTables& part, const PartArea& area) {
  put_varint(part.filed_days, static_cast<uint32_t>(area.number));
  put_varint(part.filed_days, area.count_day);
  put_varint(part.filed_days, area.day_in);
}

void add_area_dupe_count(PartTables& part, int node, PartArea& area, std::string_view,
                         uint32_t count) {
  uint32_t place = static_cast<uint32_t>(area.number);
  // A count of 254 fits in the word; 255 and up take two. 300 is stored as a word with 255 in its
  // top byte, then 300, so a reader must test that byte before taking the next word as a new
  // entry.
  if (count < kDupeCountEscape) {
    part.dupe_additions.push_back(dupe_addition_word(static_cast<uint32_t>(node), place, count));
  } else {
    part.dupe_additions.push_back(
        dupe_addition_word(static_cast<uint32_t>(node), place, kDupeCountEscape));
    part.dupe_additions.push_back(count);
  }
}
