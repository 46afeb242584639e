/*
 * Rewrites parts of a JSON Schema from the same figure lists that the writer of the document uses,
 * so the two agree on keys and kinds. The schema text is parsed, and the objects that describe
 * rows get new `required` and `properties` members, while the rest stays as it was. The result is
 * then printed by a layout of its own, since the library's dump offers only one line or one
 * element per line. Key order is kept from parsing to printing, so the file changes only where its
 * figures do.
 */
#include "json/json_schema.h"

#include <initializer_list>
#include <vector>

#include <nlohmann/json.hpp>

#include "reports/figure_lists.h"

using Json = nlohmann::ordered_json;

namespace {

// The cases mirror those of figure_json: a kind that can be written as null there must allow null
// here, or a correct document would fail the schema.
Json figure_entry(FigureKind kind, std::string_view description) {
  Json entry;
  switch (kind) {
    case FigureKind::text:
    case FigureKind::marks:
      entry["type"] = "string";
      break;
    case FigureKind::day:
      entry["$ref"] = "#/$defs/day_key";
      break;
    case FigureKind::optional_day:
      entry["oneOf"] = Json::array({Json{{"$ref", "#/$defs/day_key"}}, Json{{"type", "null"}}});
      break;
    case FigureKind::count:
      entry["$ref"] = "#/$defs/count";
      break;
    case FigureKind::optional_count:
      entry["oneOf"] = Json::array({Json{{"$ref", "#/$defs/count"}}, Json{{"type", "null"}}});
      break;
    case FigureKind::percent:
      entry["$ref"] = "#/$defs/percent";
      break;
    case FigureKind::flag:
      entry["type"] = "boolean";
      break;
  }
  entry["description"] = description;
  return entry;
}

// The entries of --compare's keys of an object whose compared figures are
// `compared`: the figures over the period before, and the change of each.
template <typename Row>
void set_previous(Json& properties, const std::vector<const Figure<Row>*>& compared,
                  std::initializer_list<const char*> counts) {
  Json previous = Json::object();
  Json change = Json::object();
  Json required = Json::array();
  // A change may be negative, fractional or null, so it cannot use the definition of a count as
  // the old values do.
  Json change_entry = {{"oneOf", Json::array({Json{{"type", "number"}}, Json{{"type", "null"}}})}};
  for (const Figure<Row>* figure : compared) {
    required.push_back(figure->key);
    previous[std::string(figure->key)] = figure_entry(figure->kind(), figure->description);
    change[std::string(figure->key)] = change_entry;
  }
  // Names that are in no figure list, such as `days` in the totals, which the writer adds by hand.
  for (const char* count : counts) {
    required.push_back(count);
    previous[count] = {{"$ref", "#/$defs/count"}};
    change[count] = change_entry;
  }
  properties["previous"] = {
      {"description", "With --compare: the same figures over the period before."},
      {"type", "object"},
      {"required", required},
      {"additionalProperties", false},
      {"properties", std::move(previous)}};
  properties["change_percent"] = {
      {"description",
       "With --compare: the change of each figure from the period before, in percent, two "
       "decimals; null where it was 0 before."},
      {"type", "object"},
      {"required", std::move(required)},
      {"additionalProperties", false},
      {"properties", std::move(change)}};
}

// Sets the required keys and the properties of an object's schema: the
// figures, then the keys the writer adds after them (`extras`), whose
// entries stay as the file has them, then --compare's keys when `compared`
// is given.
template <typename Row>
void set_object(Json& object, const std::vector<const Figure<Row>*>& figures,
                std::initializer_list<const char*> extras = {},
                const std::vector<const Figure<Row>*>* compared = nullptr,
                std::initializer_list<const char*> compared_counts = {}) {
  // The new members are collected apart and put in place at the end, because the old properties
  // are still read for the extras.
  Json required = Json::array();
  Json properties = Json::object();
  for (const Figure<Row>* figure : figures) {
    required.push_back(figure->key);
    properties[std::string(figure->key)] = figure_entry(figure->kind(), figure->description);
  }
  for (const char* extra : extras) {
    required.push_back(extra);
    // Throws when the schema has no entry for the extra key, so a handwritten entry cannot get
    // lost unnoticed.
    properties[extra] = object.at("properties").at(extra);
  }
  // Adds only properties and no required keys, since a document made without a comparison has
  // neither of the two.
  if (compared) set_previous(properties, *compared, compared_counts);
  // Assigning to a key that exists keeps its place among the object's members, so the file's order
  // does not change.
  object["required"] = std::move(required);
  object["properties"] = std::move(properties);
}

// The file's layout: a value on one line where it fits in kWidth columns;
// else an object a member per line, an array of plain values filled line by
// line, any other array an element per line.
constexpr size_t kWidth = 120;

// Differs from dump() by a space after each comma and colon, as in {"a": [1, 2]}. Keys go through
// dump() for their quotes and escapes.
std::string flat(const Json& value) {
  std::string text;
  if (value.is_object()) {
    text = "{";
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it != value.begin()) text += ", ";
      text += Json(it.key()).dump() + ": " + flat(it.value());
    }
    return text + "}";
  }
  if (value.is_array()) {
    text = "[";
    for (size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + flat(value[i]);
    return text + "]";
  }
  return value.dump();
}

// `indent` is that of the line the value starts on, and `column` is where on that line it starts,
// after any key. Neither a comma nor a line feed is written after the value; the caller adds them.
void lay_out(std::string& out, const Json& value, size_t indent, size_t column) {
  std::string one_line = flat(value);
  // The extra 1 leaves room for a comma after the value: at column 10 a text of 109 characters
  // still fits in 120, one of 110 does not. Plain values and empty ones cannot be split and stay
  // on the line whatever their length.
  if (!value.is_structured() || value.empty() || column + one_line.size() + 1 <= kWidth) {
    out += one_line;
    return;
  }
  const std::string inner(indent + 2, ' ');
  if (value.is_object()) {
    out += "{\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
      std::string key = Json(it.key()).dump() + ": ";
      out += inner + key;
      // The key takes up part of the line: at indent 0 the key "type" with its quotes, colon and
      // space is 8 long, so its value starts at column 10.
      lay_out(out, it.value(), indent + 2, indent + 2 + key.size());
      out += std::next(it) == value.end() ? "\n" : ",\n";
    }
    out += std::string(indent, ' ') + "}";
    return;
  }
  bool plain = true;
  // One nested object or array is enough to give each element a line of its own.
  for (const Json& element : value) plain = plain && !element.is_structured();
  if (plain) {
    out += "[";
    // Counts the characters already on the current line, here up to and including the bracket.
    size_t at = column + 1;
    for (size_t i = 0; i < value.size(); ++i) {
      // The comma or closing bracket is part of the element, so it is counted in the width and
      // cannot be parted from it.
      std::string element = value[i].dump() + (i + 1 < value.size() ? "," : "]");
      // The 1 is the space before the element: at 110, an element of 9 ends at 120 and stays, one
      // of 10 goes to the next line. That line starts under the first element, one column past the
      // bracket.
      if (i > 0 && at + 1 + element.size() > kWidth) {
        out += "\n" + std::string(column + 1, ' ');
        at = column + 1;
      } else if (i > 0) {
        out += ' ';
        ++at;
      }
      out += element;
      at += element.size();
    }
    return;
  }
  out += "[\n";
  for (size_t i = 0; i < value.size(); ++i) {
    out += inner;
    lay_out(out, value[i], indent + 2, indent + 2);
    out += i + 1 < value.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + "]";
}

}  // namespace

std::string schema_with_figures(std::string_view text) {
  Json schema = Json::parse(text);
  // Looked up with at(), which throws on a missing key instead of adding an empty one.
  Json& properties = schema.at("properties");
  const std::vector<const Figure<DateStats>*> totals = total_figures();
  // All totals are compared, and `days` with them; `echo_sent_calc` is an extra without an earlier
  // value, just as the writer has it.
  set_object(properties.at("totals"), totals, {"echo_sent_calc"}, &totals, {"days"});
  set_object(properties.at("days").at("items"), data_figures(kDayFigures));
  Json& node = properties.at("nodes").at("items");
  const std::vector<const Figure<NodeRow>*> node_compared = compared_figures(kNodeFigures);
  set_object(node, data_figures(kNodeFigures), {"dupes"}, &node_compared);
  // Looked up only after set_object has replaced the node's properties; a reference to the old
  // `dupes` entry taken before that would no longer be valid.
  set_object(node.at("properties").at("dupes").at("items"), data_figures(kPairFigures));
  const std::vector<const Figure<AreaRow>*> area_compared = compared_figures(kAreaFigures);
  set_object(properties.at("areas").at("items"), data_figures(kAreaFigures), {}, &area_compared);
  set_object(properties.at("months").at("items"), data_figures(kMonthFigures));
  set_object(properties.at("area_months").at("items"), data_figures(kAreaMonthFigures));
  set_object(properties.at("hours").at("items"), data_figures(kHourFigures));
  set_object(properties.at("weekdays").at("items"), data_figures(kWeekdayFigures));
  std::string out;
  lay_out(out, schema, 0, 0);
  return out + "\n";
}
