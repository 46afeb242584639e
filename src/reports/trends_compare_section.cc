// The rising and falling areas of the trends report (--compare): the ten
// areas whose inbound echomail rose most from the period before, and the ten
// whose fell most, with both figures and the change.
#include "base/shown_text.h"
#include "output/report_writer.h"
#include "reports/trends_layout.h"
#include "reports/trends_sections.h"

namespace {

// The widths must agree with the format in ranked_row, which lays out the cells of both tables.
constexpr TrendsColumn kRisingColumns[] = {
    {"AREAS RISING MOST", 24, true}, {"INBOUND", 10}, {"BEFORE", 10}, {"CHANGE", 10},
    {"PERCENT", 10}};
constexpr TrendsColumn kFallingColumns[] = {
    {"AREAS FALLING MOST", 24, true}, {"INBOUND", 10}, {"BEFORE", 10}, {"CHANGE", 10},
    {"PERCENT", 10}};

// Passed to report_row as the heading for rising rows, so a repeated heading brings back the
// column heads as well as the title and period.
void rising_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kRisingColumns);
}

// The counterpart for falling rows; it differs in the head of the name column.
void falling_heading(ReportContext& out) {
  trends_heading(out);
  trends_column_heads(out, kFallingColumns);
}

// Where change_percent has no value to give, the last cell reads "new" instead of a percentage.
// The plus flag prints the sign in both directions, as in +50 and -50.
std::string ranked_row(const RankedArea& area) {
  std::optional<double> change = change_percent(area.now, area.before);
  std::string percent = change ? format_text("%+.2f%%", *change) : std::string("new");
  return format_text(" %-24s %10u %10u %+10lld %10s", shown_text(area.tag).c_str(), area.now,
                     area.before, static_cast<long long>(area.change()), percent.c_str());
}

// Shared by both tables. An empty list gives the `none` sentence without column heads. The table
// opens with its column heads alone, since it follows text already on the page; the full heading
// is left to report_row.
void ranked_table(ReportContext& out, const std::vector<RankedArea>& areas,
                  std::span<const TrendsColumn> columns, void (*heading)(ReportContext&),
                  const char* none) {
  report_end_line(out);
  if (areas.empty()) {
    report_text(out, none);
    report_end_line(out);
    return;
  }
  trends_column_heads(out, columns);
  for (const RankedArea& area : areas) report_row(out, ranked_row(area), heading);
}

}  // namespace

void trends_compare_section(ReportContext& out, const CompareModel& compare) {
  // Without a comparison the section leaves no trace, not even an empty line.
  if (!compare.compared) return;
  report_end_line(out);
  // The note in parentheses warns that the earlier period's figures do not cover all of its days.
  report_format(out, " Inbound echomail against the period before, %s to %s%s.",
                compare.first_day.c_str(), compare.last_day.c_str(),
                compare.complete ? "" : " (only partly in the history)");
  report_end_line(out);
  ranked_table(out, compare.rising, kRisingColumns, rising_heading, " No area rose.");
  ranked_table(out, compare.falling, kFallingColumns, falling_heading, " No area fell.");
}
