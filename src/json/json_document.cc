#include "json/json_document.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "output/utf8_text.h"
#include "platform/clock.h"
#include "reports/percent.h"

using Json = nlohmann::ordered_json;

// A share as the report shows it, two decimals.
static double shown_percent(float share) {
  return std::strtod(percent_text(share).c_str(), nullptr);
}

static Json day_object(const DateStats& d) {
  return Json{{"day", d.date},
              {"runs", d.run_count},
              {"run_seconds", d.run_seconds},
              {"echo_in", d.echo_in},
              {"echo_sent", d.echo_sent},
              {"echo_dupes", d.echo_dupes},
              {"packets", d.packet_count},
              {"packet_bytes", d.packet_bytes},
              {"bundles", d.bundle_count},
              {"bundle_bytes", d.bundle_bytes},
              {"netmail_in", d.netmail_in},
              {"netmail_out", d.netmail_out},
              {"toss_seconds", d.toss_seconds},
              {"scan_seconds", d.scan_seconds},
              {"toss_scan_seconds", d.toss_scan_seconds}};
}

static Json node_object(const NodeRow& row) {
  Json dupes = Json::array();
  for (const AreaDupes& d : row.dupes) dupes.push_back(Json{{"area", valid_utf8(d.area)}, {"count", d.count}});
  const NodeStats& n = *row.stats;
  return Json{{"address", valid_utf8(n.address)},
              {"listed", row.listed},
              {"packets", n.packet_count},
              {"packet_bytes", n.packet_bytes},
              {"dest_bytes", n.dest_bytes},
              {"echo_in", n.echo_in},
              {"echo_sent", n.echo_sent},
              {"echo_dupes", n.echo_dupes},
              {"netmail_in", n.netmail_in},
              {"netmail_out", n.netmail_out},
              {"share_percent", shown_percent(row.share_percent)},
              {"dupes", std::move(dupes)}};
}

static Json area_object(const AreaRow& a) {
  return Json{{"tag", valid_utf8(a.stats->tag)},
              {"total", a.stats->echo_in},
              {"sent", a.stats->echo_sent},
              {"dupes", a.stats->echo_dupes},
              {"average", a.average},
              {"max_day", a.max_day},
              {"min_day", a.min_day},
              {"share_percent", shown_percent(a.share_percent)},
              {"links", a.links ? Json(*a.links) : Json(nullptr)},
              {"quiet", a.quiet}};
}

static Json tag_list(const std::vector<std::string>& tags) {
  Json list = Json::array();
  for (const std::string& tag : tags) list.push_back(valid_utf8(tag));
  return list;
}

std::string json_document(const ReportModel& model, const RunSettings& settings,
                          const std::tm& generated) {
  const RunModel& run = model.run;
  const ReportSelection& selected = model.selected;
  Json doc;
  doc["generator"] = Json{{"name", "CAIRNLog"}, {"version", "1.0"}};
  doc["generated"] = iso8601_local(generated);
  doc["system_address"] = valid_utf8(run.system_address);
  doc["title"] = valid_utf8(settings.title);
  Json period;
  period["first"] = model.built ? Json(run.first_day) : Json(nullptr);
  period["last"] = model.built ? Json(run.last_day) : Json(nullptr);
  period["days"] = run.days;
  doc["period"] = std::move(period);
  doc["reports"] = Json{{"runtime", settings.report_runtime != 0},
                        {"network", settings.report_network != 0},
                        {"dupes", settings.report_dupes != 0},
                        {"traffic", settings.report_traffic != 0},
                        {"zero_traffic", settings.report_zero != 0}};

  const DateStats& t = run.totals;
  Json totals{{"echo_in", t.echo_in},
              {"echo_sent", t.echo_sent},
              {"echo_dupes", t.echo_dupes},
              {"packets", t.packet_count},
              {"packet_bytes", t.packet_bytes},
              {"bundles", t.bundle_count},
              {"bundle_bytes", t.bundle_bytes},
              {"netmail_in", t.netmail_in},
              {"netmail_out", t.netmail_out},
              {"runs", t.run_count},
              {"run_seconds", t.run_seconds},
              {"toss_seconds", t.toss_seconds},
              {"scan_seconds", t.scan_seconds},
              {"toss_scan_seconds", t.toss_scan_seconds}};
  bool runtime = model.built && selected.runtime;
  totals["echo_sent_calc"] = runtime ? Json(model.runtime.calc_outbound) : Json(nullptr);
  doc["totals"] = std::move(totals);

  Json days = Json::array();
  if (model.built && selected.runtime)
    for (const DateStats* d : model.runtime.days) days.push_back(day_object(*d));
  doc["days"] = std::move(days);

  Json nodes = Json::array();
  if (model.built && selected.network)
    for (const NodeRow& n : model.network.rows) nodes.push_back(node_object(n));
  doc["nodes"] = std::move(nodes);
  if (model.built && selected.network)
    doc["nodes_total"] = Json{{"packet_bytes", model.network.packet_bytes},
                              {"echo_in", model.network.echo_in},
                              {"echo_sent", model.network.echo_sent},
                              {"echo_dupes", model.network.echo_dupes},
                              {"netmail_in", model.network.netmail_in}};
  else
    doc["nodes_total"] = nullptr;
  doc["dupes_total"] = model.built && selected.dupes ? Json(model.dupes.total) : Json(nullptr);

  Json areas = Json::array();
  if (model.built && selected.traffic)
    for (const AreaRow& a : model.traffic.rows) areas.push_back(area_object(a));
  doc["areas"] = std::move(areas);
  if (model.built && selected.traffic)
    doc["areas_total"] = Json{{"total", model.traffic.total_in},
                              {"average", model.traffic.total_average},
                              {"dupes", model.traffic.total_dupes}};
  else
    doc["areas_total"] = nullptr;

  doc["zero_traffic"] = model.built && selected.zero ? tag_list(model.zero.tags) : Json::array();
  doc["unknown_areas"] = run.areas_loaded ? tag_list(run.unknown_areas) : Json(nullptr);
  return doc.dump(2) + "\n";
}
