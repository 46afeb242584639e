// A figure of a row as a JSON value, and a row's figures as an object: the
// pieces the document is made of.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "reports/figure.h"

using Json = nlohmann::ordered_json;

Json figure_json(FigureKind kind, const FigureValue& value);

// An object of the row's figures, in the list's order.
template <typename Row>
Json figure_object(const std::vector<const Figure<Row>*>& figures, const Row& row) {
  Json object = Json::object();
  for (const Figure<Row>* figure : figures)
    object[std::string(figure->key)] = figure_json(figure->kind(), figure->value(row));
  return object;
}
