#include "log/chunk_parse.h"

#include <new>

#include "base/console.h"
#include "log/chunk_budget.h"
#include "log/log_line.h"
#include "platform/text_reader.h"
#include "stats/tables.h"

namespace {

void drop_indexes(StatsStore& store) {
  store.areas.index = KeyIndex{};
  store.nodes.index = KeyIndex{};
  store.dates.index = KeyIndex{};
}

// A chunk's console ends a run by throwing; the segment is then left to
// the merge, which meets the same end in order.
struct SegmentAbandoned {};
[[noreturn]] void abandon_segment(int) { throw SegmentAbandoned{}; }

class ChunkParser {
 public:
  ChunkParser(ChunkResult& result, int64_t start, const DaySelection* period, bool days_apart)
      : result_(result), piece_start_(start), days_apart_(days_apart) {
    console_.capture = &captured_;
    console_.capture_err = &captured_;
    console_.end_run = abandon_segment;
    if (period) {
      selection_ = *period;
      selection_.non_date_reported = true;  // the merge says it, in order
      filter_.days = &selection_;
      state_.period = &filter_;
    }
  }

  // Handles one piece, which ends at file offset `after`; `progress` is
  // the progress with the piece counted, `due` whether a progress line
  // falls due at it.
  void take(const TextPiece& piece, bool due, int64_t after, const LogProgress& progress) {
    InOrderWhy why;
    if (segment_ && segment_->store && segment_ends_before(*segment_->store, piece.text, why)) {
      count_in_order(result_.counts, why);
      if (why == InOrderWhy::over_budget) over_budget_ = true;
      close_segment(piece_start_, progress_before(progress, piece.counted, due));
      segment_ = nullptr;
    }
    if (!segment_) open_segment(piece_start_);
    if (!segment_->store) {
      if (!over_budget_ && line_sets_context(piece.text, state_.period ? &selection_ : nullptr))
        start_rest(piece, after);
    } else {
      if (due) segment_->events.push_back({ChunkEventKind::progress, 0, progress.bytes_read});
      interpret(piece);
    }
    piece_start_ = after;
  }

  // Ends the chunk, which ends at `chunk_end` with `progress`; `failed`
  // when its reading failed. A chunk whose reading failed, or gave not one piece (the file
  // is shorter than it was), is left to the reading in order from the
  // segment where that happened to the chunk's end: that reading meets the
  // same end, or reads what was there after all.
  void finish(int64_t chunk_end, const LogProgress& progress, bool failed) {
    bool short_read = failed || result_.segments.empty();
    if (!segment_) open_segment(piece_start_);
    if (short_read) drop_store(InOrderWhy::read_error);
    close_segment(short_read ? chunk_end : piece_start_, progress);
    result_.counts.segments = static_cast<int64_t>(result_.segments.size());
  }

 private:
  // True, with why, when the store of the segment could not take the line
  // exactly.
  bool segment_ends_before(const StatsStore& store, std::string_view text, InOrderWhy& why) const {
    if (!room_for_line(store)) {
      why = InOrderWhy::table_near_full;
      return true;
    }
    if (closed_bytes_ + segment_held_bytes(*segment_, key_texts_, true) + kMostLineBytes >
        kChunkBudgetBytes) {
      why = InOrderWhy::over_budget;
      return true;
    }
    if (!state_.period && !days_apart_) return false;
    std::string_view key;
    if (!run_line_day(text, key)) return false;
    if (days_apart_ && !same_day_key(key, store.dates.at(0).date)) {
      why = InOrderWhy::new_day;
      return true;
    }
    DayNumber day = 0;
    if (!state_.period || day_key_date(key, day)) return false;
    why = InOrderWhy::period_key;
    return true;
  }

  void open_segment(int64_t start) {
    result_.segments.emplace_back();
    segment_ = &result_.segments.back();
    segment_->start = start;
    segment_->head_end = start;
    dropped_ = over_budget_;  // the rest of a chunk past its budget is read in order
    key_texts_ = 0;
  }

  // Closes the segment at `end`, where the progress stands at `progress`.
  void close_segment(int64_t end, const LogProgress& progress) {
    segment_->end = end;
    // The merge looks nothing up in the segment's tables.
    if (segment_->store) drop_indexes(*segment_->store);
    if (!segment_->store) {
      segment_->head_end = end;
      if (!dropped_) count_in_order(result_.counts, InOrderWhy::no_run_end);
    }
    segment_->progress_at_end = progress;
    segment_->after = log_part_end(state_);
    closed_bytes_ += segment_held_bytes(*segment_, key_texts_, false);  // its indexes dropped
  }

  // The segment is left whole to the merge, up to its next run end line
  // that counts, where a new store may begin.
  void drop_store(InOrderWhy why) {
    count_in_order(result_.counts, why);
    dropped_ = true;
    segment_->store.reset();
    segment_->events.clear();
    segment_->texts.clear();
    captured_.clear();
  }

  // The rest of the segment begins after a run end line that counts, from
  // the state that line leaves: its day in a store of the segment's own.
  void start_rest(const TextPiece& piece, int64_t after) {
    segment_->head_end = after;
    try {
      segment_->store.reset(new StatsStore);
      segment_->store->part_of_log = true;
      start_after_context_line(*segment_->store, console_, state_, piece.text);
    } catch (const SegmentAbandoned&) {
      drop_store(InOrderWhy::run_ended);
    } catch (const std::bad_alloc&) {
      drop_store(InOrderWhy::memory);
    }
    captured_.clear();
    if (!segment_->store) return;
    dates_ = segment_->store->dates.count();
    areas_ = segment_->store->areas.count();
    nodes_ = segment_->store->nodes.count();
  }

  void interpret(const TextPiece& piece) {
    StatsStore& store = *segment_->store;
    try {
      interpret_log_line(store, console_, state_, piece.text);
    } catch (const SegmentAbandoned&) {
      drop_store(InOrderWhy::run_ended);
      return;
    } catch (const std::bad_alloc&) {
      drop_store(InOrderWhy::memory);
      return;
    }
    if (store.dates.count() != dates_ || store.areas.count() != areas_ ||
        store.nodes.count() != nodes_ || !captured_.empty())
      record_events(store);
  }

  // What the line added and printed, in the order the line did it: a new
  // day first (its run line names it before anything else), then the text,
  // then areas and addresses (which print nothing).
  void record_events(const StatsStore& store) {
    std::vector<ChunkEvent>& events = segment_->events;
    if (store.dates.count() != dates_) {
      events.push_back({ChunkEventKind::date, dates_, 0});
      dates_ = store.dates.count();
    }
    if (!captured_.empty()) {
      events.push_back({ChunkEventKind::text, static_cast<int32_t>(segment_->texts.size()),
                        static_cast<int64_t>(captured_.size())});
      segment_->texts.append(captured_);
      captured_.clear();
    }
    for (; areas_ < store.areas.count(); ++areas_) {
      events.push_back({ChunkEventKind::area, areas_, 0});
      key_texts_ += key_text_bytes(store.areas.at(areas_).tag);
    }
    for (; nodes_ < store.nodes.count(); ++nodes_) {
      events.push_back({ChunkEventKind::node, nodes_, 0});
      key_texts_ += key_text_bytes(store.nodes.at(nodes_).address);
    }
  }

  ChunkResult& result_;
  int64_t piece_start_;           // where the next piece begins
  bool days_apart_;               // a store holds one day (the run keeps its days apart)
  LogSegment* segment_ = nullptr;
  bool dropped_ = false;          // the segment's store was dropped: it is read in order
  bool over_budget_ = false;      // the parts held what a chunk may: the rest is read in order
  size_t closed_bytes_ = 0;       // what the closed segments hold (chunk_budget.h)
  size_t key_texts_ = 0;          // key_text_bytes of the open segment's keys
  LogFileState state_;
  DaySelection selection_;
  LogPeriodFilter filter_;
  Console console_;
  std::string captured_;
  int32_t dates_ = 0, areas_ = 0, nodes_ = 0;
};

}  // namespace

void parse_chunk(int fd, const LogChunk& chunk, LogProgress start, const DaySelection* period,
                 bool days_apart, char* block, size_t block_size, ChunkResult& result) {
  result.segments.clear();
  result.segments.reserve(4);
  result.counts = ParallelCounts{};
  ChunkParser parser(result, chunk.start, period, days_apart);
  TextReader reader;
  text_reader_start_range(reader, fd, block, block_size, kLogPieceLength, chunk.start, chunk.end);
  LogProgress progress = start;
  for_each_piece(reader, progress, [&](const TextPiece& piece, bool due) {
    parser.take(piece, due, text_reader_position(reader), progress);
  });
  parser.finish(chunk.end, progress, reader.read_failed);
}
