// The duplicate statistics report: for every address that sent duplicates,
// the areas they fell in, three to a line, and the grand total.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/node_sorts.h"
#include "reports/reports.h"
#include "run/run_state.h"

constexpr const char* kDupeTitle = "Duplicate Statistics";
constexpr const char* kContinuedSuffix = " (continued)";
constexpr size_t kWorkTextSize = 256;
constexpr size_t kTagCell = 12;
constexpr int16_t kEntriesPerLine = 3;
constexpr int16_t kNewBlock = 999;  // column count: the next entry starts an address block
constexpr uint32_t kLargestTotal = 99999;
constexpr const char* kIndent = "             ";  // 13 spaces, under the address column

static void dupe_heading(RunState& run) {
  report_title(run, run.report.report_title_text);
  report_period(run);
  report_end_line(run);
}

// Ends the message part and heads the next one. This report counts
// continuation lines itself and writes no marker line.
static void dupe_part_break(RunState& run, int16_t column) {
  ReportWriter& report = run.report;
  Flag file_was_suppressed = report.file_output_suppressed;
  report.file_output_suppressed = 1;
  if (column != 0) report_end_line(run);
  message_end_part(run);
  dupe_heading(run);
  report.file_output_suppressed = file_was_suppressed;
}

static void continuation_line(RunState& run, int16_t& lines, int16_t& column) {
  report_end_line(run);
  ++lines;
  report_text(run, kIndent);
  column = 0;
}

// The address blocks and the closing line. With `paging` the blocks are
// split into message parts after more than 100 continuation lines.
static void write_dupe_blocks(RunState& run, char* work, bool paging) {
  char filler = run.settings.filler;
  int16_t lines = 0;
  uint32_t grand_total = 0;
  for (const auto& entry : run.stats.nodes.entries) {
    const NodeStats& node = *entry;
    const std::vector<DupeEntry>& list = node.dupe_list;
    int16_t column = kNewBlock;
    for (size_t k = 0; k < list.size(); ++k) {
      const DupeEntry& dupe = list[k];
      std::string_view tag = dupe_tag(run.stats, dupe);
      bool long_tag = tag.size() > kTagCell;
      if (paging && lines > kPartLimit) {
        dupe_part_break(run, column);
        lines = 0;
        column = kNewBlock;
      }
      if (column == kNewBlock) {
        report_end_line(run);
        report_end_line(run);
        report_format(run, " %-12s", node.address.c_str());
        column = 0;
      }
      if (column >= kEntriesPerLine) continuation_line(run, lines, column);
      std::snprintf(work, kWorkTextSize, "%5u  ", dupe.count);
      // A long tag never takes the third place of a line.
      if (column > 1 && long_tag) continuation_line(run, lines, column);
      report_text(run, tag);
      report_text(run, " ");
      if (tag.size() < kTagCell) report_text(run, std::string(kTagCell - tag.size(), filler));
      report_text(run, work);
      ++column;
      grand_total += dupe.count;
      if (long_tag && k + 1 < list.size()) continuation_line(run, lines, column);
    }
  }
  report_end_line(run);
  report_end_line(run);
  if (grand_total == 0)
    report_text(run, " No duplicates found!");
  else if (grand_total <= kLargestTotal)
    report_format(run, " %-12s%-13s%5u", "TOTAL:", " ", grand_total);
  else
    report_format(run, " %-12s%-13s%5s", "TOTAL:", " ", "*****");
  report_end_line(run);
}

void duplicate_report(RunState& run) {
  ReportWriter& report = run.report;
  const RunSettings& settings = run.settings;
  report.report_title_text = kDupeTitle;
  message_end_part(run);
  report_end_line(run);
  report_end_line(run);
  dupe_heading(run);
  report.report_title_text += kContinuedSuffix;

  std::unique_ptr<char[]> work(new (std::nothrow) char[kWorkTextSize]);
  if (!work) fatal(run.console, "unable to get temp work space for dupe report.\n");

  sort_nodes_for_dupes(run.stats.nodes, settings.dupe_sort);

  if (settings.message_mode && settings.write_report_file) {
    // Part breaks re-head the messages in the middle of an address block;
    // the report file is laid out once without them, so it is the same
    // file as that of a run without message parts.
    report.message_output_suppressed = 1;
    write_dupe_blocks(run, work.get(), false);
    report.message_output_suppressed = 0;
    report.file_output_suppressed = 1;
    write_dupe_blocks(run, work.get(), true);
    report.file_output_suppressed = 0;
  } else {
    write_dupe_blocks(run, work.get(), settings.message_mode != 0);
  }
  message_end_part(run);
}
