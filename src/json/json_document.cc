/*
 * Renders the whole report model into one JSON text. Keys are written in the order they are first
 * set, so the order of the statements is the order of the document. Each report has its keys even
 * when it was not chosen or there was no data: lists of rows are then empty and single figures or
 * totals null, so a reader can rely on the keys. Only the comparison's keys are left out when no
 * comparison was made. Each part is built in a local value and then moved into the document, so
 * additions to it have to come before its move.
 */
#include "json/json_document.h"

#include <cstdio>

#include "json/compare_json.h"
#include "json/json_figures.h"
#include "json/json_trends.h"
#include "json/silent_json.h"
#include "platform/clock.h"
#include "reports/figure_lists.h"

// The duplicates are a nested list of their own figures, set after the node's, which is why the
// schema names `dupes` as an extra key.
static Json node_object(const NodeRow& row) {
  Json object = figure_object(kNodeFigures, row);
  Json dupes = Json::array();
  for (const AreaDupes& pair : row.dupes) dupes.push_back(figure_object(kPairFigures, pair));
  object["dupes"] = std::move(dupes);
  return object;
}

static Json tag_list(const std::vector<std::string>& tags) {
  Json list = Json::array();
  // Made valid UTF-8 here because dump() throws on a string that is not.
  for (const std::string& tag : tags) list.push_back(valid_utf8(tag));
  return list;
}

std::string json_document(const ReportModel& model, const RunSettings& settings,
                          const std::tm& generated) {
  const RunModel& run = model.run;
  const ReportSelection& selected = model.selected;
  // Starts as null and becomes an object when the first key is set.
  Json doc;
  doc["generator"] = Json{{"name", "CAIRNLog"}, {"version", "1.0"}};
  doc["generated"] = iso8601_local(generated);
  doc["system_address"] = valid_utf8(run.system_address);
  doc["title"] = valid_utf8(settings.title);
  Json period;
  // The days are null when no model was built, while the count of days below is written either
  // way.
  period["first"] = model.built ? Json(valid_utf8(run.first_day)) : Json(nullptr);
  period["last"] = model.built ? Json(valid_utf8(run.last_day)) : Json(nullptr);
  period["days"] = run.days;
  doc["period"] = std::move(period);
  doc["reports"] = Json{{"runtime", settings.report_runtime != 0},
                        {"network", settings.report_network != 0},
                        {"dupes", settings.report_dupes != 0},
                        {"traffic", settings.report_traffic != 0},
                        {"zero_traffic", settings.report_zero != 0}};

  Json totals = Json::object();
  // Reads the count without looking at the kind, so the list of totals must hold only figures that
  // are counts.
  for (const Figure<DateStats>* figure : total_figures())
    totals[std::string(figure->key)] = figure->value(run.totals).count;
  bool runtime = model.built && selected.runtime;
  // Comes from the runtime report and not from the run's totals, so it is null without that
  // report, which tells "not calculated" from a real 0.
  totals["echo_sent_calc"] = runtime ? Json(model.runtime.calc_outbound) : Json(nullptr);
  const CompareModel& compare = model.compare;
  // Has to come before the totals are moved into the document on the next line.
  if (compare.compared) add_previous_of_totals(totals, compare, run);
  doc["totals"] = std::move(totals);

  Json days = Json::array();
  if (model.built && selected.runtime)
    for (const DateStats* day : model.runtime.days) days.push_back(figure_object(kDayFigures, *day));
  doc["days"] = std::move(days);

  Json nodes = Json::array();
  if (model.built && selected.network)
    for (size_t i = 0; i < model.network.rows.size(); ++i) {
      nodes.push_back(node_object(model.network.rows[i]));
      // The object just added is extended in place. The index `i` links the row to its earlier
      // figures, so no row may be skipped or reordered in this loop.
      if (compare.compared) add_previous_of_node(nodes.back(), compare, i, model.network.rows[i]);
    }
  doc["nodes"] = std::move(nodes);
  if (model.built && selected.network)
    doc["nodes_total"] = Json{{"packet_bytes", model.network.packet_bytes},
                              {"echo_in", model.network.echo_in},
                              {"echo_sent", model.network.echo_sent},
                              {"echo_dupes", model.network.echo_dupes},
                              {"netmail_in", model.network.netmail_in}};
  else
    doc["nodes_total"] = nullptr;
  // A null means that the report was not made; 0 means that it was made and found no duplicates.
  doc["dupes_total"] = model.built && selected.dupes ? Json(model.dupes.total) : Json(nullptr);

  Json areas = Json::array();
  if (model.built && selected.traffic)
    for (size_t i = 0; i < model.traffic.rows.size(); ++i) {
      areas.push_back(figure_object(kAreaFigures, model.traffic.rows[i]));
      if (compare.compared) add_previous_of_area(areas.back(), compare, i, model.traffic.rows[i]);
    }
  doc["areas"] = std::move(areas);
  if (model.built && selected.traffic)
    doc["areas_total"] = Json{{"total", model.traffic.total_in},
                              {"average", model.traffic.total_average},
                              {"dupes", model.traffic.total_dupes}};
  else
    doc["areas_total"] = nullptr;

  doc["zero_traffic"] = model.built && selected.zero ? tag_list(model.zero.tags) : Json::array();
  // Depends on whether the areas were loaded, not on a chosen report: null when there was no list
  // to check against, an empty list when nothing unknown was found.
  doc["unknown_areas"] = run.areas_loaded ? tag_list(run.unknown_areas) : Json(nullptr);
  put_trends(doc, model.trends);
  add_silent_lists(doc, model.last_days, model.built);
  // Adds its keys last, after those present in each document.
  if (compare.compared) add_previous_period(doc, compare);
  return doc.dump(2) + "\n";
}
