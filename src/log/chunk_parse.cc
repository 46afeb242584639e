#include "log/chunk_parse.h"

#include <cstring>
#include <new>

#include "base/console.h"
#include "base/shown_text.h"
#include "log/log_line.h"
#include "log/log_period.h"
#include "log/next_word.h"
#include "platform/text_reader.h"
#include "stats/text_scan.h"

namespace {

// A chunk's console ends a run by throwing; the segment is then left to
// the merge, which meets the same end in order.
struct SegmentAbandoned {};
[[noreturn]] void abandon_segment(int) { throw SegmentAbandoned{}; }

char first_word_char(std::string_view text) {
  const char* end = text.data() + text.size();
  const char* p = skip_white(text.data(), end);
  return p < end ? *p : '\0';
}

// The day key of a run begin or end line, as the period reads it.
std::string_view day_key(std::string_view text) {
  const char* end = text.data() + text.size();
  std::string_view word;
  const char* p = next_word(text.data(), end, word, 255);
  next_word(p, end, word, kDateKeyLength);
  return word;
}

class ChunkParser {
 public:
  ChunkParser(ChunkResult& result, LogProgress progress, const DaySelection* period)
      : result_(result), progress_(progress) {
    console_.capture = &captured_;
    console_.capture_err = &captured_;
    console_.end_run = abandon_segment;
    if (period) {
      selection_ = *period;
      selection_.non_date_reported = true;  // the merge says it, in order
      filter_.days = &selection_;
      period_ = true;
    }
  }

  // Handles one piece that begins at file offset `before` and ends at `after`.
  void take(const TextPiece& piece, int64_t before, int64_t after) {
    if (segment_ && segment_->store && segment_full(*segment_->store, piece.text)) {
      close_segment(before);
      segment_ = nullptr;
    }
    if (!segment_) open_segment(before);
    bool due = count_piece(progress_, piece.counted);
    if (!segment_->store) {
      if (sets_context(piece.text)) start_rest(piece, after);
      return;
    }
    if (due) segment_->events.push_back({ChunkEventKind::progress, 0, progress_.bytes_read});
    interpret(piece);
  }

  // Ends the chunk at `end`; `failed` when its reading failed.
  void finish(int64_t end, bool failed) {
    if (segment_ && failed) drop_store();
    if (segment_) close_segment(end);
  }

 private:
  // A run end line that counts: after it the line context is its day alone.
  bool sets_context(std::string_view text) {
    if (first_word_char(text) != 'E') return false;
    if (!period_) return true;
    std::string_view key = day_key(text);
    DayNumber day = 0;
    return day_key_date(key, day) && day_selected(selection_, console_, key);
  }

  // True when the store of a segment could not take the next line exactly.
  bool segment_full(const StatsStore& store, std::string_view text) const {
    if (store.areas.count() >= kAreaCapacity - 1 || store.nodes.count() >= kNodeCapacity - 2)
      return true;
    if (store.dates.count() < kDailySlots && !period_) return false;
    char c = first_word_char(text);
    if (c != 'B' && c != 'E') return false;
    if (store.dates.count() >= kDailySlots) return true;
    DayNumber day = 0;
    return !day_key_date(day_key(text), day);
  }

  void open_segment(int64_t start) {
    result_.segments.emplace_back();
    segment_ = &result_.segments.back();
    segment_->start = start;
    segment_->head_end = start;
  }

  void close_segment(int64_t end) {
    segment_->end = end;
    if (!segment_->store) segment_->head_end = end;
    segment_->progress_at_end = progress_;
    segment_->origin_known = state_.origin_known;
    segment_->run_kind = state_.run_kind;
    segment_->period_outside = filter_.outside;
    segment_->period_left_out = state_.period_left_out;
  }

  void drop_store() {
    segment_->store.reset();
    segment_->events.clear();
    segment_->texts.clear();
  }

  // The rest of the segment begins after its first run end line, from the
  // state that line leaves: its day in a store of the segment's own.
  void start_rest(const TextPiece& piece, int64_t after) {
    segment_->head_end = after;
    try {
      segment_->store.reset(new StatsStore);
      segment_->store->record_dupe_additions = true;
      state_ = LogFileState{};
      filter_.outside = false;
      if (period_) state_.period = &filter_;
      interpret_log_line(*segment_->store, console_, state_, piece.text);
      for (auto& day : segment_->store->dates.entries) {
        DateStats fresh;
        std::memcpy(fresh.date, day->date, sizeof fresh.date);
        *day = fresh;
      }
    } catch (const SegmentAbandoned&) {
      abandon();
    } catch (const std::bad_alloc&) {
      abandon();
    }
    captured_.clear();
    remember_counts();
  }

  void remember_counts() {
    if (!segment_->store) return;
    dates_ = segment_->store->dates.count();
    areas_ = segment_->store->areas.count();
    nodes_ = segment_->store->nodes.count();
  }

  // The segment is left whole to the merge; the chunk goes on with a new
  // segment after its end.
  void abandon() {
    drop_store();
    captured_.clear();
  }

  void interpret(const TextPiece& piece) {
    StatsStore& store = *segment_->store;
    try {
      interpret_log_line(store, console_, state_, piece.text);
    } catch (const SegmentAbandoned&) {
      abandon();
      return;
    } catch (const std::bad_alloc&) {
      abandon();
      return;
    }
    if (store.dates.count() != dates_ || store.areas.count() != areas_ ||
        store.nodes.count() != nodes_ || !captured_.empty())
      record_events(store);
  }

  void record_events(StatsStore& store) {
    std::vector<ChunkEvent>& events = segment_->events;
    std::string_view text = captured_;
    if (store.dates.count() != dates_) {
      // A new day prints its "processing" line first; whether the file
      // shows it is for the merge to say.
      const char* key = store.dates.at(dates_).date;
      std::string line = "  processing " + shown_text(key) + "\n";
      if (text.substr(0, line.size()) != line) {
        abandon();
        return;
      }
      text.remove_prefix(line.size());
      events.push_back({ChunkEventKind::date, dates_, 0});
      dates_ = store.dates.count();
    }
    if (!text.empty()) {
      events.push_back({ChunkEventKind::text, static_cast<int32_t>(segment_->texts.size()),
                        static_cast<int64_t>(text.size())});
      segment_->texts.append(text);
    }
    captured_.clear();
    for (; areas_ < store.areas.count(); ++areas_)
      events.push_back({ChunkEventKind::area, areas_, 0});
    for (; nodes_ < store.nodes.count(); ++nodes_)
      events.push_back({ChunkEventKind::node, nodes_, 0});
  }

  ChunkResult& result_;
  LogProgress progress_;
  LogSegment* segment_ = nullptr;
  LogFileState state_;
  bool period_ = false;
  DaySelection selection_;
  LogPeriodFilter filter_;
  Console console_;
  std::string captured_;
  int16_t dates_ = 0, areas_ = 0, nodes_ = 0;
};

}  // namespace

void parse_chunk(int fd, const LogChunk& chunk, LogProgress start, const DaySelection* period,
                 char* block, size_t block_size, ChunkResult& result) {
  result.segments.clear();
  result.segments.reserve(4);
  ChunkParser parser(result, start, period);
  TextReader reader;
  text_reader_start_range(reader, fd, block, block_size, kLogPieceLength, chunk.start, chunk.end);
  TextPiece piece;
  int64_t before = chunk.start;
  while (text_reader_next(reader, piece)) {
    int64_t after = text_reader_position(reader);
    parser.take(piece, before, after);
    before = after;
  }
  parser.finish(reader.read_failed ? chunk.end : before, reader.read_failed);
}
