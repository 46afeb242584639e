#include "log/chunk_parse.h"

#include <new>

#include "base/console.h"
#include "log/chunk_budget.h"
#include "log/log_line.h"
#include "platform/text_reader.h"
#include "stats/tables.h"

namespace {

// A chunk's console ends a run by throwing; the segment is then left to
// the merge, which meets the same end in order.
struct SegmentAbandoned {};
[[noreturn]] void abandon_segment(int) { throw SegmentAbandoned{}; }

class ChunkParser {
 public:
  ChunkParser(ChunkWorker& worker, ChunkResult& result, int64_t start)
      : worker_(worker), result_(result), piece_start_(start) {
    const DaySelection* period = worker.period;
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
    if (segment_ && segment_->part && segment_ends_before(*segment_->part, piece.text, why)) {
      count_in_order(result_.counts, why);
      if (why == InOrderWhy::over_budget || why == InOrderWhy::table_near_full)
        rest_in_order_ = true;
      close_segment(piece_start_, progress_before(progress, piece.counted, due));
      segment_ = nullptr;
    }
    if (!segment_) open_segment(piece_start_);
    if (!segment_->part) {
      if (!rest_in_order_ && line_sets_context(piece.text, state_.period ? &selection_ : nullptr))
        start_rest(piece, after);
    } else {
      if (due) {
        segment_->events.push_back(
            {ChunkEventKind::progress, static_cast<int32_t>(segment_->progress.size())});
        segment_->progress.push_back(progress.bytes_read);
      }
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
    if (short_read) drop_part(InOrderWhy::read_error);
    close_segment(short_read ? chunk_end : piece_start_, progress);
    result_.counts.segments = static_cast<int64_t>(result_.segments.size());
  }

 private:
  // True, with why, when the tables of the segment could not take the line
  // exactly.
  bool segment_ends_before(const PartTables& part, std::string_view text, InOrderWhy& why) const {
    if (!room_for_part_line(part)) {
      why = InOrderWhy::table_near_full;
      return true;
    }
    if (closed_bytes_ + segment_held_bytes(*segment_) + kMostLineBytes > kChunkBudgetBytes) {
      why = InOrderWhy::over_budget;
      return true;
    }
    if (!state_.period && !worker_.days_apart) return false;
    std::string_view key;
    if (!run_line_day(text, key)) return false;
    if (worker_.days_apart && !same_day_key(key, part.dates.at(0).date)) {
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
    dropped_ = rest_in_order_;  // counted where the rest of the chunk began
  }

  // Closes the segment at `end`, where the progress stands at `progress`.
  void close_segment(int64_t end, const LogProgress& progress) {
    segment_->end = end;
    if (segment_->part) end_part(*segment_->part);
    if (!segment_->part) {
      segment_->head_end = end;
      if (!dropped_) count_in_order(result_.counts, InOrderWhy::no_run_end);
    }
    segment_->progress_at_end = progress;
    segment_->after = log_part_end(state_);
    closed_bytes_ += segment_held_bytes(*segment_);
  }

  // The segment is left whole to the merge, up to its next run end line
  // that counts, where new tables may begin.
  void drop_part(InOrderWhy why) {
    count_in_order(result_.counts, why);
    dropped_ = true;
    segment_->part.reset();
    segment_->events.clear();
    segment_->progress.clear();
    segment_->texts.clear();
    captured_.clear();
  }

  // Another worker filled the interner between the test before the line
  // and a key of it: the segment, and the rest of the chunk, are read in
  // order.
  void keys_full() {
    drop_part(InOrderWhy::table_near_full);
    rest_in_order_ = true;
  }

  // The rest of the segment begins after a run end line that counts, from
  // the state that line leaves: its day in tables of the segment's own.
  void start_rest(const TextPiece& piece, int64_t after) {
    segment_->head_end = after;
    try {
      segment_->part.reset(new PartTables);
      start_part(*segment_->part, *worker_.keys, worker_.places);
      start_after_context_line(*segment_->part, console_, state_, piece.text);
    } catch (const SegmentAbandoned&) {
      drop_part(InOrderWhy::run_ended);
    } catch (const PartKeysFull&) {
      keys_full();
    } catch (const std::bad_alloc&) {
      drop_part(InOrderWhy::memory);
    }
    captured_.clear();
    if (!segment_->part) return;
    dates_ = segment_->part->dates.count();
    areas_ = segment_->part->areas.count();
    nodes_ = segment_->part->nodes.count();
  }

  void interpret(const TextPiece& piece) {
    PartTables& part = *segment_->part;
    try {
      interpret_part_line(part, console_, state_, piece.text);
    } catch (const SegmentAbandoned&) {
      drop_part(InOrderWhy::run_ended);
      return;
    } catch (const PartKeysFull&) {
      keys_full();
      return;
    } catch (const std::bad_alloc&) {
      drop_part(InOrderWhy::memory);
      return;
    }
    if (part.dates.count() != dates_ || part.areas.count() != areas_ ||
        part.nodes.count() != nodes_ || !captured_.empty())
      record_events(part);
  }

  // What the line added and printed, in the order the line did it: a new
  // day first (its run line names it before anything else), then the text,
  // then areas and addresses (which print nothing).
  void record_events(const PartTables& store) {
    std::vector<ChunkEvent>& events = segment_->events;
    if (store.dates.count() != dates_) {
      events.push_back({ChunkEventKind::date, dates_});
      dates_ = store.dates.count();
    }
    if (!captured_.empty()) {
      events.push_back({ChunkEventKind::text, static_cast<int32_t>(segment_->texts.size())});
      uint32_t length = static_cast<uint32_t>(captured_.size());
      segment_->texts.append(reinterpret_cast<const char*>(&length), sizeof length);
      segment_->texts.append(captured_);
      captured_.clear();
    }
    for (; areas_ < store.areas.count(); ++areas_)
      events.push_back({ChunkEventKind::area, areas_});
    for (; nodes_ < store.nodes.count(); ++nodes_)
      events.push_back({ChunkEventKind::node, nodes_});
  }

  ChunkWorker& worker_;
  ChunkResult& result_;
  int64_t piece_start_;           // where the next piece begins
  LogSegment* segment_ = nullptr;
  bool dropped_ = false;          // the segment's tables were dropped: it is read in order
  bool rest_in_order_ = false;    // the rest of the chunk is read in order
  size_t closed_bytes_ = 0;       // what the closed segments hold (chunk_budget.h)
  LogFileState state_;
  DaySelection selection_;
  LogPeriodFilter filter_;
  Console console_;
  std::string captured_;
  int32_t dates_ = 0, areas_ = 0, nodes_ = 0;
};

}  // namespace

void parse_chunk(ChunkWorker& worker, int fd, const LogChunk& chunk, LogProgress start,
                 ChunkResult& result) {
  result.segments.clear();
  result.segments.reserve(4);
  result.counts = ParallelCounts{};
  ChunkParser parser(worker, result, chunk.start);
  TextReader reader;
  text_reader_start_range(reader, fd, worker.block, worker.block_size, kLogPieceLength,
                          chunk.start, chunk.end);
  LogProgress progress = start;
  for_each_piece(reader, progress, [&](const TextPiece& piece, bool due) {
    parser.take(piece, due, text_reader_position(reader), progress);
  });
  parser.finish(chunk.end, progress, reader.read_failed);
}
