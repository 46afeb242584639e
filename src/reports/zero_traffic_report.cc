// The zero traffic summary: how many areas were quiet in the report period
// and their tags, four to a line, or one sentence when none was.
#include <cstdint>
#include <cstdio>

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"

namespace {

constexpr size_t kNamesPerLine = 4;
constexpr size_t kNameCell = 16;
constexpr const char* kZeroTitle = "Zero Traffic Summary";

}  // namespace

void zero_traffic_heading(ReportContext& out) {
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
}

void zero_traffic_note(Console& console, const ZeroTrafficModel& model) {
  if (!model.areas_loaded)
    console_print(console, "(%s) results are questionable without areas.bbs\n", kZeroTitle);
}

void zero_traffic_report(ReportContext& out, const ZeroTrafficModel& model) {
  ReportWriter& report = out.report;
  const size_t quiet_count = model.tags.size();

  report.report_title_text = kZeroTitle;
  // With nothing to list, the one sentence joins the previous report's part.
  if (quiet_count != 0) message_end_part(out);
  report.part_lines = 0;
  report_end_line(out);
  report_end_line(out);
  zero_traffic_note(out.console, model);
  if (quiet_count != 0) zero_traffic_heading(out);
  report.report_title_text = "Zero Traffic Summary (continued)";

  if (quiet_count == 0) {
    char sentence[128];
    std::snprintf(sentence, sizeof sentence, " All %u EchoMail areas indicate %u or more messages",
                  model.area_count, model.threshold + 1);
    report_centred(out, sentence);
    return;
  }

  if (model.threshold != 0)
    report_format(out, " %zu of %u areas had traffic of %u or less messages during the report period.",
                  quiet_count, model.area_count, model.threshold);
  else
    report_format(out, " %zu of %u areas had no traffic during the report period.", quiet_count,
                  model.area_count);
  report_end_line(out);
  report_end_line(out);

  // Lines of up to four names; a name longer than its cell ends its line.
  // The first line counts as the part's first row.
  report.part_lines = 1;
  std::string line;
  size_t names = 0;
  for (const std::string& tag : model.tags) {
    line += format_text(" %-16s", shown_text(tag).c_str());
    ++names;
    if (names == kNamesPerLine || tag.size() > kNameCell) {
      report_row(out, line, zero_traffic_heading);
      line.clear();
      names = 0;
    }
  }
  if (!line.empty()) report_row(out, line, zero_traffic_heading);
  message_end_part(out);
}
