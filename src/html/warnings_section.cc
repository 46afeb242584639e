#include "html/warnings_section.h"

#include "html/html_text.h"
#include "html/page_parts.h"

static void silent_table(std::string& out, std::string_view label, std::string_view head,
                         std::string_view last, const std::vector<SilentEntry>& entries) {
  open_table(out, label);
  out += "<thead><tr>";
  column_head(out, head, false);
  column_head(out, last, false);
  column_head(out, "Days silent", true);
  out += "</tr></thead>\n<tbody>\n";
  for (const SilentEntry& entry : entries) {
    out += "<tr>";
    row_head(out, entry.key);
    out += "<td class=\"text\"><time datetime=\"";
    append_escaped(out, entry.last_day);
    out += "\">";
    append_escaped(out, entry.last_day);
    out += "</time></td>";
    cell(out, entry.days);
    out += "</tr>\n";
  }
  out += "</tbody>\n</table></div>\n";
}

static std::string count_of(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void warnings_section(std::string& out, const LastDaysModel& last_days) {
  if (last_days.silent_links.empty() && last_days.dead_areas.empty()) return;
  section_heading(out, "warnings", "Warnings");
  const std::string until = " for " + std::to_string(last_days.silent_days) +
                            (last_days.silent_days == 1 ? " day" : " days") + " or more up to " +
                            last_days.end_day + "</summary>\n";
  // Each list folded under its sentence, so that the page's figures stay
  // near its top however long the lists are.
  if (!last_days.silent_links.empty()) {
    out += "<details><summary>" +
           count_of(last_days.silent_links.size(), "link has", "links have") +
           " sent no packet" + until;
    silent_table(out, "Silent links", "Address", "Last packet", last_days.silent_links);
    out += "</details>\n";
  }
  if (!last_days.dead_areas.empty()) {
    out += "<details><summary>" +
           count_of(last_days.dead_areas.size(), "area has", "areas have") +
           " had no traffic" + until;
    silent_table(out, "Areas without traffic", "Area", "Last traffic", last_days.dead_areas);
    out += "</details>\n";
  }
  out += "</section>\n";
}
