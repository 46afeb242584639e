/*
 * Writes both lists of silent entries in one shape, together with the limit in days and the last
 * day they were measured against.
 */
#include "json/silent_json.h"

#include "output/utf8_text.h"

// The caller names the key because the same entry holds an address in one list and an area's tag
// in the other.
static Json silent_list(const std::vector<SilentEntry>& entries, const char* key) {
  Json list = Json::array();
  for (const SilentEntry& entry : entries)
    list.push_back(Json{{key, valid_utf8(entry.key)},
                        {"last_day", valid_utf8(entry.last_day)},
                        {"days", entry.days}});
  return list;
}

void add_silent_lists(Json& doc, const LastDaysModel& last_days, bool built) {
  doc["silent_days"] = last_days.silent_days;
  // An end day is given only if a model was built and the day is not empty; otherwise it is null,
  // not an empty string.
  doc["silent_until"] =
      built && !last_days.end_day.empty() ? Json(last_days.end_day) : Json(nullptr);
  doc["silent_links"] = silent_list(last_days.silent_links, "address");
  doc["dead_areas"] = silent_list(last_days.dead_areas, "tag");
}
