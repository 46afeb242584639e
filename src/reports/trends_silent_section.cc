// The silent links and dead areas of the trends report: those without a
// packet or traffic for at least --silent-days days up to the end of the
// period, with their last day, the longest silent first.
#include "base/shown_text.h"
#include "output/report_writer.h"
#include "reports/trends_layout.h"
#include "reports/trends_sections.h"

namespace {

// The widths 24, 12 and 6 match the row format in silent_table, so a change to one needs the same
// change in the others.
constexpr TrendsColumn kLinkColumns[] = {
    {"SILENT LINKS", 24, true}, {"LAST PACKET", 12, true}, {"DAYS", 6}};
constexpr TrendsColumn kAreaColumns[] = {
    {"DEAD AREAS", 24, true}, {"LAST TRAFFIC", 12, true}, {"DAYS", 6}};

// The heading passed to report_row takes no column argument, so each table has its own function to
// repeat its own column heads on a new part.
void links_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kLinkColumns);
}

void areas_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kAreaColumns);
}

void silent_table(ReportContext& out, const std::vector<SilentEntry>& entries,
                  std::span<const TrendsColumn> columns, void (*heading)(ReportContext&)) {
  // An empty list leaves out the whole table, its blank line and column heads included.
  if (entries.empty()) return;
  report_end_line(out);
  trends_column_heads(out, columns);
  // Rows come in the order of the list; nothing is sorted here.
  for (const SilentEntry& entry : entries)
    report_row(out,
               format_text(" %-24s %-12s %6u", shown_text(entry.key).c_str(),
                           shown_text(entry.last_day).c_str(), entry.days),
               heading);
}

}  // namespace

void trends_silent_section(ReportContext& out, const LastDaysModel& last_days) {
  report_end_line(out);
  // Without an end day the sentences below would have no date to name, so the lists are not looked
  // at.
  if (last_days.end_day.empty()) {
    report_text(out, " The period ends on no calendar date: no silent links or areas to show.");
    report_end_line(out);
    return;
  }
  const char* days = last_days.silent_days == 1 ? "day" : "days";
  if (last_days.silent_links.empty() && last_days.dead_areas.empty()) {
    report_format(out, " No link or area silent for %u %s or more up to %s.",
                  last_days.silent_days, days, last_days.end_day.c_str());
    report_end_line(out);
    return;
  }
  report_format(out, " Links and areas silent for %u %s or more up to %s:", last_days.silent_days,
                days, last_days.end_day.c_str());
  report_end_line(out);
  // One of the two lists may still be empty here, and then only the other table appears.
  silent_table(out, last_days.silent_links, kLinkColumns, links_heading);
  silent_table(out, last_days.dead_areas, kAreaColumns, areas_heading);
}
