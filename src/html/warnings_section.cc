/*
 * Builds the warnings as one section with up to two folded lists, each a summary sentence over a
 * table. The entry function makes the end of that sentence once and gives it to both lists, which
 * put their own count, subject and verb before it. Everything is appended to one string, and a tag
 * opened in one function may be closed by text made in another, so the calls must keep their
 * order.
 */
#include "html/warnings_section.h"

#include "html/html_text.h"
#include "html/page_parts.h"

static void silent_warning_table(std::string& out, std::string_view label, std::string_view head,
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

// A list folded under its sentence, so that the page's figures stay near
// its top however long the lists are.
struct SilentList {
  // A reference, not a copy, so a SilentList must not outlive the model that holds the entries.
  const std::vector<SilentEntry>& entries;
  const char* one;   // the sentence's subject for one entry
  const char* many;  // and for several
  const char* what;  // what they had none of
  const char* label;
  const char* head;
  const char* last;
};

static void folded_list(std::string& out, const SilentList& list, const std::string& until) {
  // One list may be empty while the other is not; it then leaves nothing on the page.
  if (list.entries.empty()) return;
  // With 3 links and a limit of 7 days this reads "3 links have sent no packet for 7 days or more
  // up to" and the end day. The summary element opened here is closed by the text in `until`.
  out += "<details><summary>" + std::to_string(list.entries.size()) + " " +
         (list.entries.size() == 1 ? list.one : list.many) + list.what + until;
  silent_warning_table(out, list.label, list.head, list.last, list.entries);
  out += "</details>\n";
}

void warnings_section(std::string& out, const LastDaysModel& last_days) {
  if (last_days.silent_links.empty() && last_days.dead_areas.empty()) return;
  section_heading(out, "warnings", "Warnings");
  // Carries the closing summary tag as well as the words, so it has to be the last thing put into
  // the summary.
  const std::string until = " for " + std::to_string(last_days.silent_days) +
                            (last_days.silent_days == 1 ? " day" : " days") + " or more up to " +
                            last_days.end_day + "</summary>\n";
  folded_list(out, {last_days.silent_links, "link has", "links have", " sent no packet",
                    "Silent links", "Address", "Last packet"}, until);
  folded_list(out, {last_days.dead_areas, "area has", "areas have", " had no traffic",
                    "Areas without traffic", "Area", "Last traffic"}, until);
  out += "</section>\n";
}
