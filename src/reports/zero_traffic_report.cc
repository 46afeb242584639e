// The zero traffic summary: how many areas were quiet in the report period
// and their tags, four to a line, or one sentence when none was.
#include <cstdint>
#include <cstdio>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/report_driver.h"
#include "reports/reports.h"
#include "run/run_state.h"

namespace {

constexpr uint16_t kNewLine = 999;  // column count: the next name starts a line
constexpr uint16_t kNamesPerLine = 4;
constexpr size_t kNameCell = 16;

}  // namespace

void zero_traffic_heading(RunState& run) {
  report_title(run, run.report.report_title_text);
  report_period(run);
  report_end_line(run);
}

void zero_traffic_report(RunState& run) {
  ReportWriter& report = run.report;
  const int16_t quiet_count = run.driver.quiet_area_count;
  const int area_count = run.stats.areas.count();
  const uint32_t threshold = run.settings.zero_threshold;

  report.report_title_text = "Zero Traffic Summary";
  // With nothing to list, the one sentence joins the previous report's part.
  if (quiet_count != 0) message_end_part(run);
  report.part_lines = 0;
  report_end_line(run);
  report_end_line(run);
  if (!run.settings.areas_loaded)
    console_print(run.console, "(%s) results are questionable without areas.bbs\n",
                  report.report_title_text.c_str());
  if (quiet_count != 0) zero_traffic_heading(run);
  report.report_title_text = "Zero Traffic Summary (continued)";

  if (quiet_count == 0) {
    char sentence[128];
    std::snprintf(sentence, sizeof sentence, " All %d EchoMail areas indicate %u or more messages",
                  area_count, static_cast<uint32_t>(threshold + 1));
    report_centred(run, sentence);
    return;
  }

  if (threshold != 0)
    report_format(run, " %d of %d areas had traffic of %u or less messages during the report period.",
                  quiet_count, area_count, threshold);
  else
    report_format(run, " %d of %d areas had no traffic during the report period.", quiet_count,
                  area_count);
  report_end_line(run);

  report.part_lines = 0;
  uint16_t column = kNewLine;
  for (const auto& entry : run.stats.areas.entries) {
    const AreaStats& area = *entry;
    if (!area_is_quiet(area, threshold)) continue;
    if (column >= kNamesPerLine) {
      report_end_line(run);
      column = 0;
      ++report.part_lines;
      if (run.settings.message_mode && report.part_lines > kPartLimit)
        report_part_break(run, zero_traffic_heading);
    }
    report_format(run, " %-16s", area.tag.c_str());
    ++column;
    if (area.tag.size() > kNameCell) column = kNewLine;
  }
  report_end_line(run);
  message_end_part(run);
}
