#include "log/chunk_merge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text_reader.h"
#include "stats/daily_counts.h"
#include "stats/day_ledger.h"
#include "stats/last_days.h"
#include "stats/record_merge.h"
#include "stats/tables.h"

bool interpret_range(MergeContext& context, int64_t from, int64_t to) {
  if (from >= to) return true;
  TextReader reader;
  text_reader_start_range(reader, context.fd, context.block, context.block_size, kLogPieceLength,
                          from, to);
  reader.hash = context.hash;
  interpret_pieces(context.store, context.console, context.state, context.progress, reader);
  context.text_end = reader.taken;
  if (reader.read_failed || reader.ctrl_z || text_reader_position(reader) != to) {
    context.read_failed = reader.read_failed;
    context.ended = true;
    return false;
  }
  return true;
}

namespace {

// Positions in the run's tables of a segment's keys, by their places there.
struct KeyMaps {
  std::vector<int32_t> dates, areas, nodes;
};

// The place in a run's table of the key numbered `id`; -1 when the table
// does not hold it yet.
int32_t place_in_run(const TableIndex& index, int32_t id) {
  size_t at = static_cast<size_t>(id);
  return at < index.places.size() ? index.places[at] : -1;
}

// The segment's console lines and first-seen keys in line order, with the
// run's tables deciding what is new (a key met before is in them).
void replay_events(MergeContext& context, const LogSegment& segment, KeyMaps& maps) {
  StatsStore& store = context.store;
  const PartTables& local = *segment.part;
  for (const ChunkEvent& event : segment.events) {
    size_t j = static_cast<size_t>(event.index);
    switch (event.kind) {
      case ChunkEventKind::progress:
        show_progress(context.console, segment.progress[j], context.progress.size);
        break;
      case ChunkEventKind::date: {
        int32_t at = place_in_run(store.dates.index, local.dates.ids[j]);
        if (at < 0) {
          look_up_date(store, context.console, local.dates.at(event.index).date);
          at = store.dates.current;
        }
        maps.dates[j] = at;
        break;
      }
      case ChunkEventKind::area: {
        int32_t id = local.areas.ids[j];
        int32_t at = place_in_run(store.areas.index, id);
        if (at < 0) {
          look_up_area(store, context.console, store.areas.index.keys->text(id));
          at = store.areas.current;
        }
        maps.areas[j] = at;
        break;
      }
      case ChunkEventKind::node: {
        int32_t at = place_in_run(store.nodes.index, local.nodes.ids[j]);
        if (at < 0) {
          look_up_node(store, context.console, local.nodes.at(event.index).address);
          at = store.nodes.current;
        }
        maps.nodes[j] = at;
        break;
      }
      case ChunkEventKind::text: {
        uint32_t length = 0;
        std::memcpy(&length, segment.texts.data() + j, sizeof length);
        console_write(context.console, std::string_view(segment.texts).substr(j + sizeof length,
                                                                             length));
        break;
      }
    }
  }
}

// The run's ledger of days notes each record before it changes; a part of
// a run that keeps one holds one day (chunk_parse.h).
void merge_counts(StatsStore& store, const PartTables& local, const KeyMaps& maps) {
  for (int j = 0; j < local.dates.count(); ++j) {
    int32_t day = maps.dates[static_cast<size_t>(j)];
    if (store.ledger) {
      store.dates.current = day;
      ledger_day(store);
    }
    add_date_counts(store.dates.at(day), local.dates.at(j));
  }

  // The run's numbers of the part's days, by the part's places of them.
  std::vector<uint32_t> day_ids(static_cast<size_t>(local.dates.count()));
  for (int j = 0; j < local.dates.count(); ++j)
    day_ids[static_cast<size_t>(local.dates.at(j).id)] =
        store.dates.at(maps.dates[static_cast<size_t>(j)]).id;
  for (int j = 0; j < local.dates.count(); ++j) {
    uint32_t id = local.dates.at(j).id;
    add_day_hours(store.hours, day_ids[id], local.hours, id);
  }
  for (int i = 0; i < local.areas.count(); ++i) {
    int32_t place = maps.areas[static_cast<size_t>(i)];
    if (store.ledger) ledger_area(store, place);
    add_area_counts(store.areas.at(place), local.areas.at(i));
    uint32_t last = area_traffic_day(local.last_days, i);
    if (last != kNoDay) note_area_traffic(store, store.areas.at(place).number, day_ids[last]);
  }
  for_each_part_day(local, [&](uint32_t area, uint32_t day, uint32_t count) {
    count_area_day(store, store.areas.at(maps.areas[area]), day_ids[day], count);
  });

  for (int i = 0; i < local.nodes.count(); ++i) {
    int32_t place = maps.nodes[static_cast<size_t>(i)];
    if (store.ledger) ledger_node(store, place);
    add_node_counts(store.nodes.at(place), local.nodes.at(i));
    uint32_t last = node_packet_day(local.last_days, i);
    if (last != kNoDay) note_node_packet(store, place, day_ids[last]);
  }
  // The run's tag numbers of the areas' tags, taken in the order of first
  // use, so that the run's tag pool is in the order of first use over the
  // whole file.
  constexpr uint32_t kNoTag = UINT32_MAX;
  std::vector<uint32_t> tags(static_cast<size_t>(local.areas.count()), kNoTag);
  // In batches, each pair's slot fetched ahead.
  constexpr size_t kBatch = 256;
  DupeAddition batch[kBatch];
  size_t n = 0;
  const std::vector<uint32_t>& additions = local.dupe_additions;
  for (size_t k = 0; k < additions.size(); ++k) {
    uint32_t word = additions[k];
    uint32_t count = word >> 24;
    if (count == kDupeCountEscape) count = additions[++k];
    uint32_t area = word >> 12 & 0xfff;
    uint32_t& tag = tags[area];
    if (tag == kNoTag)
      tag = area_dupe_tag_number(store, store.areas.at(maps.areas[area]),
                                 store.areas.index.keys->text(local.areas.ids[area]));
    batch[n++] = DupeAddition{static_cast<uint32_t>(maps.nodes[word & 0xfff]), tag, count};
    if (n == kBatch) {
      add_dupe_counts_of_tags(store, batch, n);
      n = 0;
    }
  }
  add_dupe_counts_of_tags(store, batch, n);
}

}  // namespace

bool merge_segment(MergeContext& context, LogSegment& segment) {
  if (!interpret_range(context, segment.start, segment.head_end)) return false;
  if (!segment.part) return true;
  StatsStore& store = context.store;
  const PartTables& local = *segment.part;

  KeyMaps maps;
  maps.dates.assign(static_cast<size_t>(local.dates.count()), 0);
  maps.areas.assign(static_cast<size_t>(local.areas.count()), 0);
  maps.nodes.assign(static_cast<size_t>(local.nodes.count()), 0);
  // The day of the run end line that closed the head.
  if (!maps.dates.empty()) maps.dates[0] = store.dates.current;
  replay_events(context, segment, maps);
  merge_counts(store, local, maps);

  if (local.dates.count() > 0)
    store.dates.current = maps.dates[static_cast<size_t>(local.dates.current)];
  if (local.areas.count() > 0)
    store.areas.current = maps.areas[static_cast<size_t>(local.areas.current)];
  if (local.nodes.count() > 0) {
    store.nodes.current = maps.nodes[static_cast<size_t>(local.nodes.current)];
    current_node_replaced(context.state);
  }
  store.hours.hour = local.hours.hour;
  continue_after_part(context.state, segment.after);
  int64_t size = context.progress.size;
  context.progress = segment.progress_at_end;
  context.progress.size = size;
  return true;
}
