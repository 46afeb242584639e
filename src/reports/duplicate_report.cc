// The duplicate statistics report: for every address that sent duplicates,
// the areas they fell in, three to a line, and the grand total.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/top_rows.h"

constexpr const char* kDupeTitle = "Duplicate Statistics";
constexpr const char* kContinuedSuffix = " (continued)";
constexpr size_t kTagCell = 12;
constexpr int16_t kEntriesPerLine = 3;
constexpr int16_t kNewBlock = 999;  // column count: the next entry starts an address block
constexpr uint32_t kLargestTotal = 99999;
constexpr const char* kIndent = "             ";  // 13 spaces, under the address column

static void dupe_heading(ReportContext& out) {
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
}

// Ends the message part and heads the next one. This report counts
// continuation lines itself and writes no marker line.
static void dupe_part_break(ReportContext& out, int16_t column) {
  ReportWriter& report = out.report;
  Flag file_was_suppressed = report.file_output_suppressed;
  report.file_output_suppressed = 1;
  if (column != 0) report_end_line(out);
  message_end_part(out);
  dupe_heading(out);
  report.file_output_suppressed = file_was_suppressed;
}

// Where a sink stands in the blocks: the report file and the messages
// part ways at each message part break, which only the messages have.
struct DupeStream {
  bool paging = false;      // split into message parts
  Flag* other_sink = nullptr;  // the other sink's suppression while this one is written
  int16_t lines = 0;        // continuation lines in the current part
  int16_t column = kNewBlock;
};

static void continuation_line(ReportContext& out, DupeStream& stream) {
  report_end_line(out);
  ++stream.lines;
  report_text(out, kIndent);
  stream.column = 0;
}

// One entry of a block, laid out once for every sink.
struct EntryText {
  std::string_view address;  // the block's opening: the address shown, in its column
  std::string_view cell;     // the tag shown, its filler and its count
  bool long_tag = false;
  bool more_follow = false;  // another entry of the block comes after it
};

// The bytes an entry adds to the text at `column`: the line breaks and
// indents before it, the address when it opens a block, its cell, and the
// continuation line a long tag ends with.
static size_t entry_bytes(const EntryText& entry, int16_t column) {
  constexpr size_t kContinuation = 1 + 13;  // a line end and the indent
  size_t bytes = 0;
  if (column == kNewBlock) {
    bytes += 2 + entry.address.size();
    column = 0;
  }
  if (column >= kEntriesPerLine) {
    bytes += kContinuation;
    column = 0;
  }
  if (column > 1 && entry.long_tag) bytes += kContinuation;
  bytes += entry.cell.size();
  if (entry.long_tag && entry.more_follow) bytes += kContinuation;
  return bytes;
}

// Writes an entry to the sink `stream` stands for. With paging, the blocks
// are split into message parts after more than 100 continuation lines, or
// before an entry that would make the part's text too long with the line
// end a break adds after it.
static void place_entry(ReportContext& out, DupeStream& stream, const EntryText& entry) {
  Flag other_was = 0;
  if (stream.other_sink) {
    other_was = *stream.other_sink;
    *stream.other_sink = 1;
  }
  if (stream.paging &&
      (stream.lines > kPartLimit ||
       report_part_overflows(out, entry_bytes(entry, stream.column) + 1))) {
    dupe_part_break(out, stream.column);
    stream.lines = 0;
    stream.column = kNewBlock;
  }
  if (stream.column == kNewBlock) {
    report_end_line(out);
    report_end_line(out);
    report_text(out, entry.address);
    stream.column = 0;
  }
  if (stream.column >= kEntriesPerLine) continuation_line(out, stream);
  // A long tag never takes the third place of a line.
  if (stream.column > 1 && entry.long_tag) continuation_line(out, stream);
  report_text(out, entry.cell);
  ++stream.column;
  if (entry.long_tag && entry.more_follow) continuation_line(out, stream);
  if (stream.other_sink) *stream.other_sink = other_was;
}

// The address blocks and the closing line, laid out once: each entry goes
// to the report file and to the messages, which are paged, each as it
// stands. Part breaks re-head the messages in the middle of an address
// block; the report file is the same file as that of a run without message
// parts.
static void write_dupe_blocks(ReportContext& out, const DuplicateModel& model) {
  ReportWriter& report = out.report;
  const RunSettings& settings = out.settings;
  char filler = settings.filler;
  DupeStream streams[2];
  size_t stream_count = 1;
  streams[0].paging = settings.message_mode != 0;
  if (settings.message_mode && settings.write_report_file) {
    streams[0].paging = false;
    streams[0].other_sink = &report.message_output_suppressed;
    streams[1].paging = true;
    streams[1].other_sink = &report.file_output_suppressed;
    stream_count = 2;
  }
  std::string address;
  std::string cell;
  uint32_t shown = 0;
  for (const DupeBlock& block : model.blocks) {
    if (!row_within_top(settings, shown)) break;
    ++shown;
    for (size_t k = 0; k < stream_count; ++k) streams[k].column = kNewBlock;
    address = format_text(" %-12s", shown_text(block.node->address).c_str());
    const DupeAreaList& list = block.areas;
    for (size_t k = 0; k < list.size(); ++k) {
      const AreaDupes dupe = list[k];
      std::string_view tag = dupe.area;
      cell = shown_text(tag);
      cell += ' ';
      if (tag.size() < kTagCell) cell.append(kTagCell - tag.size(), filler);
      cell += format_text("%5u  ", dupe.count);
      EntryText entry{address, cell, tag.size() > kTagCell, k + 1 < list.size()};
      for (size_t i = 0; i < stream_count; ++i) place_entry(out, streams[i], entry);
    }
  }
  if (shown < model.blocks.size()) {
    report_end_line(out);
    report_end_line(out);
    report_text(out, more_not_shown(static_cast<uint32_t>(model.blocks.size() - shown)));
  }
  report_end_line(out);
  report_end_line(out);
  if (model.total == 0)
    report_text(out, " No duplicates found!");
  else if (model.total <= kLargestTotal)
    report_format(out, " %-12s%-13s%5u", "TOTAL:", " ", model.total);
  else
    report_format(out, " %-12s%-13s%5s", "TOTAL:", " ", "*****");
  report_end_line(out);
}

void duplicate_report(ReportContext& out, const DuplicateModel& model) {
  ReportWriter& report = out.report;
  report.report_title_text = kDupeTitle;
  message_end_part(out);
  report_end_line(out);
  report_end_line(out);
  dupe_heading(out);
  report.report_title_text += kContinuedSuffix;

  write_dupe_blocks(out, model);
  message_end_part(out);
}
