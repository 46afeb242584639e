// The JSON of the rows of the report model: each row an object of the
// figures of its list that the data outputs hold, in the list's order.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/utf8_text.h"
#include "reports/figure.h"
#include "reports/percent.h"

using Json = nlohmann::ordered_json;

// A share as the report shows it, two decimals.
inline double shown_percent(float share) {
  return std::strtod(percent_text(share).c_str(), nullptr);
}

inline Json figure_json(FigureKind kind, const FigureValue& value) {
  switch (kind) {
    case FigureKind::text:
    case FigureKind::day:
    case FigureKind::marks:
      return valid_utf8(value.text);
    case FigureKind::count:
      return value.count;
    case FigureKind::optional_count:
      return value.known ? Json(value.count) : Json(nullptr);
    case FigureKind::optional_day:
      return value.known ? Json(valid_utf8(value.text)) : Json(nullptr);
    case FigureKind::percent:
      return shown_percent(value.percent);
    case FigureKind::flag:
      return value.flag;
  }
  return nullptr;
}

template <typename Row, size_t N>
Json figure_object(const Figure<Row> (&figures)[N], const Row& row) {
  Json object = Json::object();
  for (const Figure<Row>& figure : figures)
    if (figure.in_data_outputs())
      object[std::string(figure.key)] = figure_json(figure.kind(), figure.value(row));
  return object;
}

// The object of the figures `figures` of the row, in their order.
template <typename Row>
Json figure_object(const std::vector<const Figure<Row>*>& figures, const Row& row) {
  Json object = Json::object();
  for (const Figure<Row>* figure : figures)
    object[std::string(figure->key)] = figure_json(figure->kind(), figure->value(row));
  return object;
}

// An array of the objects of `rows`.
template <typename Row, size_t N, typename Rows>
Json figure_array(const Figure<Row> (&figures)[N], const Rows& rows) {
  Json array = Json::array();
  for (const Row& row : rows) array.push_back(figure_object(figures, row));
  return array;
}
