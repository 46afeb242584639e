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

static void continuation_line(ReportContext& out, int16_t& lines, int16_t& column) {
  report_end_line(out);
  ++lines;
  report_text(out, kIndent);
  column = 0;
}

// The bytes an entry adds to the text: the line breaks and indents before
// it, the address when it opens a block, its cell and count, and the
// continuation line a long tag ends with.
static size_t entry_bytes(const DupeBlock& block, const AreaDupes& dupe, int16_t column,
                          bool more_follow) {
  constexpr size_t kContinuation = 1 + 13;  // a line end and the indent
  std::string_view tag = dupe.area;
  bool long_tag = tag.size() > kTagCell;
  size_t bytes = 0;
  if (column == kNewBlock) {
    bytes += 2 + std::max<size_t>(13, 1 + block.node->address.size());
    column = 0;
  }
  if (column >= kEntriesPerLine) {
    bytes += kContinuation;
    column = 0;
  }
  if (column > 1 && long_tag) bytes += kContinuation;
  bytes += std::max(tag.size(), kTagCell) + 1 + format_text("%5u  ", dupe.count).size();
  if (long_tag && more_follow) bytes += kContinuation;
  return bytes;
}

// The address blocks and the closing line. With `paging` the blocks are
// split into message parts after more than 100 continuation lines, or before
// an entry that would make the part's text too long with the line end a
// break adds after it.
static void write_dupe_blocks(ReportContext& out, const DuplicateModel& model, bool paging) {
  char filler = out.settings.filler;
  int16_t lines = 0;
  uint32_t shown = 0;
  for (const DupeBlock& block : model.blocks) {
    if (!row_within_top(out.settings, shown)) break;
    ++shown;
    const DupeAreaList& list = block.areas;
    int16_t column = kNewBlock;
    for (size_t k = 0; k < list.size(); ++k) {
      const AreaDupes dupe = list[k];
      std::string_view tag = dupe.area;
      bool long_tag = tag.size() > kTagCell;
      if (paging && (lines > kPartLimit ||
                     report_part_overflows(out, entry_bytes(block, dupe, column, k + 1 < list.size()) + 1))) {
        dupe_part_break(out, column);
        lines = 0;
        column = kNewBlock;
      }
      if (column == kNewBlock) {
        report_end_line(out);
        report_end_line(out);
        report_format(out, " %-12s", shown_text(block.node->address).c_str());
        column = 0;
      }
      if (column >= kEntriesPerLine) continuation_line(out, lines, column);
      std::string count = format_text("%5u  ", dupe.count);
      // A long tag never takes the third place of a line.
      if (column > 1 && long_tag) continuation_line(out, lines, column);
      report_text(out, shown_text(tag));
      report_text(out, " ");
      if (tag.size() < kTagCell) report_text(out, std::string(kTagCell - tag.size(), filler));
      report_text(out, count);
      ++column;
      if (long_tag && k + 1 < list.size()) continuation_line(out, lines, column);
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
  const RunSettings& settings = out.settings;
  report.report_title_text = kDupeTitle;
  message_end_part(out);
  report_end_line(out);
  report_end_line(out);
  dupe_heading(out);
  report.report_title_text += kContinuedSuffix;

  if (settings.message_mode && settings.write_report_file) {
    // Part breaks re-head the messages in the middle of an address block;
    // the report file is laid out once without them, so it is the same
    // file as that of a run without message parts.
    report.message_output_suppressed = 1;
    write_dupe_blocks(out, model, false);
    report.message_output_suppressed = 0;
    report.file_output_suppressed = 1;
    write_dupe_blocks(out, model, true);
    report.file_output_suppressed = 0;
  } else {
    write_dupe_blocks(out, model, settings.message_mode != 0);
  }
  message_end_part(out);
}
