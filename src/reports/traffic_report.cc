// The EchoMail traffic report: one row per area that is not quiet, with its
// inbound total, daily average, duplicates, busiest and quietest day and
// share of all traffic, then the totals row and the marker footnotes.
#include <string>

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/top_rows.h"

// Equals the width of the name column in the heading and row formats.
constexpr size_t kNameWidth = 24;

// The tag, a space and the filler up to 24 characters; a longer tag as it is.
static std::string name_field(const std::string& tag, char filler) {
  // With '.' as filler, the tag "TEST" becomes "TEST " and 19 dots, 24 characters in all. A tag of
  // 23 gets the space but no filler; returning early from 24 on keeps the unsigned subtraction
  // below from wrapping.
  std::string field = shown_text(tag);
  if (tag.size() >= kNameWidth) return field;
  field += ' ';
  field.append(kNameWidth - 1 - tag.size(), filler);
  return field;
}

// The text ends inside an open parenthesis, which the plural choice closes: "1 area)" or "2
// areas)". A count of 0 writes nothing.
static void write_footnote(ReportContext& out, const char* text, uint32_t count) {
  if (count == 0) return;
  report_format(out, "%s%u area%s", text, count, count > 1 ? "s)" : ")");
  report_end_line(out);
}

// Prints whatever title the writer holds at that moment, which lets the same function serve the
// first heading and, as a callback of report_row, later ones.
void traffic_heading(ReportContext& out) {
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
  const char* columns = " %-24s %7s %7s %7s %7s %7s %7s";
  report_format(out, columns, "AREA NAME", "TOTAL", "AVERAGE", "DUPES", "MAX/DAY", "MIN/DAY",
                "TRAFFIC");
  report_end_line(out);
  const char* rule = "=======";
  report_format(out, columns, "========================", rule, rule, rule, rule, rule, rule);
  report_end_line(out);
}

void traffic_report(ReportContext& out, const TrafficModel& model) {
  ReportWriter& report = out.report;
  message_end_part(out);
  report.report_title_text = "EchoMail Traffic";
  report_end_line(out);
  report_end_line(out);
  // The line count of the new part restarts here, after the two empty lines and before the
  // heading.
  report.part_lines = 0;
  traffic_heading(out);
  // Changed after the first heading is out, so that headings printed later through the callback
  // carry the suffix.
  report.report_title_text += " (continued)";

  uint32_t shown = 0;
  for (const AreaRow& area : model.rows) {
    // Quiet rows are passed over before the --top check and therefore do not use up its limit.
    if (area.quiet) continue;
    if (!row_within_top(out.settings, shown)) break;
    ++shown;
    const AreaStats& stats = *area.stats;
    std::string name = name_field(stats.tag, out.settings.filler);
    report_row(out,
               format_text(" %-24s %7u %7u %7u %7u %7u %6.2f%% %c%c", name.c_str(), stats.echo_in,
                           area.average, stats.echo_dupes, area.max_day, area.min_day,
                           static_cast<double>(area.share_percent), area.dupe_marker,
                           area.no_inbound_marker),
               traffic_heading);
  }
  // Both numbers leave quiet rows out: with 25 areas listed and 10 shown, the row says 15 more.
  if (shown < model.listed) report_row(out, more_not_shown(model.listed - shown), traffic_heading);

  report_end_line(out);
  // The totals come from the model and include areas that --top cut off. Busiest and quietest day
  // have no meaning for the sum and stay blank.
  report_format(out, " %-24s %7u %7u %7u %7s %7s %6.2f%%", "ALL AREAS ", model.total_in,
                model.total_average, model.total_dupes, " ", " ", 100.0);
  report_end_line(out);

  if (model.dupe_marked != 0 || model.no_inbound_marked != 0) {
    report_end_line(out);
    write_footnote(out, "  ! = duplicate (in ", model.dupe_marked);
    write_footnote(out, "  # = no inbound traffic but local or duplicate traffic exists (in ",
                   model.no_inbound_marked);
  }
}
