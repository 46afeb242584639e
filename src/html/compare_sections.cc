/*
 * Writes the markup that sets a period against the one before it. change_text turns two counts
 * into a percentage and an arrow; change_note, previous_cells and the tables of rising and falling
 * areas build on it, so a change looks the same wherever it is shown. Whether there is a
 * comparison to show is for the callers to decide. The returned strings hold markup, so they must
 * be inserted without escaping.
 */
#include "html/compare_sections.h"

#include <cstdio>

#include "html/html_text.h"
#include "html/page_parts.h"

namespace {

// The arrows, each with the word a reader of the page without it hears.
constexpr std::string_view kUp = "<span class=\"arrow\" role=\"img\" aria-label=\"up\">\u25B2</span>";
constexpr std::string_view kDown =
    "<span class=\"arrow\" role=\"img\" aria-label=\"down\">\u25BC</span>";
constexpr std::string_view kAcross =
    "<span class=\"arrow\" role=\"img\" aria-label=\"unchanged\">\u2192</span>";

// The sign is forced: 12.5 gives +12.50% and -3 gives -3.00%.
std::string percent_change_text(double change) {
  char text[64];
  std::snprintf(text, sizeof text, "%+.2f%%", change);
  return text;
}

void ranked_areas_table(std::string& out, std::string_view label, const std::vector<RankedArea>& areas) {
  open_table(out, label);
  out += "<thead><tr>";
  column_head(out, "Area", false);
  column_head(out, "Total", true);
  column_head(out, "Before", true);
  column_head(out, "Messages", true);
  column_head(out, "Change", true);
  out += "</tr></thead>\n<tbody>\n";
  for (const RankedArea& area : areas) {
    out += "<tr>";
    row_head(out, area.tag);
    cell(out, area.now);
    cell(out, area.before);
    char difference[32];
    // The cast makes the argument fit %lld whatever integer type change() returns.
    std::snprintf(difference, sizeof difference, "%+lld", static_cast<long long>(area.change()));
    out += "<td>";
    out += difference;
    out += "</td><td>" + change_text(area.now, area.before) + "</td></tr>\n";
  }
  out += "</tbody>\n</table></div>\n";
}

}  // namespace

std::string change_text(uint32_t now, uint32_t before) {
  std::optional<double> change = change_percent(now, before);
  // Without a percentage to show, a count of zero now reads as unchanged and any other count as
  // new.
  if (!change) return now == 0 ? "0.00% " + std::string(kAcross) : "new " + std::string(kUp);
  // The arrow follows the unrounded change, so a rise too small for two decimals still points up.
  std::string_view arrow = *change > 0 ? kUp : *change < 0 ? kDown : kAcross;
  return percent_change_text(*change) + " " + std::string(arrow);
}

std::string change_note(uint32_t now, uint32_t before) {
  return change_text(now, before) + " (before " + count_text(before) + ")";
}

void previous_heads(std::string& out) {
  column_head(out, "Before", true);
  column_head(out, "Change", true);
}

// The order of the cells, the count before and then the change, has to match previous_heads.
void previous_cells(std::string& out, uint32_t now, uint32_t before) {
  cell(out, before);
  out += "<td>" + change_text(now, before) + "</td>";
}

void rising_falling_section(std::string& out, const CompareModel& compare) {
  section_heading(out, "rising", "Rising and falling areas");
  out += "<p class=\"notes\">Inbound echomail against the period before, " + compare.first_day +
         " to " + compare.last_day;
  if (!compare.complete) out += ", which the history holds only in part";
  out += ".</p>\n<h3>Rising most</h3>\n";
  if (compare.rising.empty())
    out += "<p>No area rose.</p>\n";
  else
    ranked_areas_table(out, "Areas that rose most", compare.rising);
  out += "<h3>Falling most</h3>\n";
  if (compare.falling.empty())
    out += "<p>No area fell.</p>\n";
  else
    ranked_areas_table(out, "Areas that fell most", compare.falling);
  out += "</section>\n";
}
