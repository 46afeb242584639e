/*
 * Adds the earlier period's figures to JSON objects that the caller has already filled with the
 * current ones. Nodes, areas and totals all go through one template, which walks a list of figures
 * and fills two parallel objects under the same keys: the old values and the changes in percent. A
 * row finds its earlier counterpart by its position, so the row number passed in must be the one
 * the comparison was made with.
 */
#include "json/compare_json.h"

#include "output/utf8_text.h"
#include "reports/figure_lists.h"

// A change in percent with two decimals, or null.
static Json change_json(double now, double before) {
  std::optional<double> change = change_percent(now, before);
  return change ? Json(*change) : Json(nullptr);
}

// Replaces any `previous` and `change_percent` already in the object, so keys of the caller's own
// can go into them only afterwards.
template <typename Row>
void add_previous(Json& object, const std::vector<const Figure<Row>*>& figures, const Row& now,
                  const Row& before) {
  Json previous = Json::object();
  Json change = Json::object();
  for (const Figure<Row>* figure : figures) {
    FigureValue then = figure->value(before);
    previous[std::string(figure->key)] = figure_json(figure->kind(), then);
    // Both values are turned into plain numbers by the figure's kind first, so that one
    // calculation serves every kind compared. From 200 to 150 the change is -25; from 0 to 150 it
    // is null.
    change[std::string(figure->key)] = change_json(
        figure_number(figure->kind(), figure->value(now)), figure_number(figure->kind(), then));
  }
  object["previous"] = std::move(previous);
  object["change_percent"] = std::move(change);
}

void add_previous_of_node(Json& object, const CompareModel& compare, size_t row,
                          const NodeRow& now) {
  // A row past the end of the list and a null entry are treated alike: neither has an earlier row,
  // and the one from no_node_row() is used, so the object still gets both keys.
  const NodeRow* before = row < compare.node_before.size() ? compare.node_before[row] : nullptr;
  add_previous(object, compared_figures(kNodeFigures), now, before ? *before : no_node_row());
}

void add_previous_of_area(Json& object, const CompareModel& compare, size_t row,
                          const AreaRow& now) {
  const AreaRow* before = row < compare.area_before.size() ? compare.area_before[row] : nullptr;
  add_previous(object, compared_figures(kAreaFigures), now, before ? *before : no_area_row());
}

void add_previous_of_totals(Json& totals, const CompareModel& compare, const RunModel& run) {
  add_previous(totals, total_figures(), run.totals, compare.run.totals);
  // The number of days belongs to the run and not to its totals, so it is in no figure list and is
  // added by hand. This must follow add_previous, which would overwrite it.
  totals["previous"]["days"] = compare.run.days;
  totals["change_percent"]["days"] = change_json(run.days, compare.run.days);
}

// Keeps the order in which the model ranked the areas.
static Json ranked_areas(const std::vector<RankedArea>& areas) {
  Json list = Json::array();
  for (const RankedArea& area : areas)
    list.push_back(Json{{"tag", valid_utf8(area.tag)},
                        {"echo_in", area.now},
                        {"previous_echo_in", area.before},
                        {"change", area.change()},
                        {"change_percent", change_json(area.now, area.before)}});
  return list;
}

void add_previous_period(Json& doc, const CompareModel& compare) {
  doc["previous_period"] =
      Json{{"first", compare.first_day}, {"last", compare.last_day}, {"days", compare.run.days}};
  doc["previous_complete"] = compare.complete;
  doc["areas_rising"] = ranked_areas(compare.rising);
  doc["areas_falling"] = ranked_areas(compare.falling);
}
