// The JSON Schema of the document (doc/cairnlog.schema.json): the entries of
// the days, the totals, the nodes with their duplicates and the areas are
// made from the lists of figures; the rest of the schema is written by hand.
#pragma once

#include <string>
#include <string_view>

// The schema `text` with the entries made from the lists put in place of its
// own, in the file's layout. Throws nlohmann::json::exception when `text` is
// not a schema with those objects.
std::string schema_with_figures(std::string_view text);
