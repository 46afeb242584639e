// A figure of a row of the report model, named once: its key in the JSON
// document and the CSV files, its label on the page, its entry in the
// schema, and where its value is. The outputs loop over lists of these
// (reports/figure_lists.h), so that they cannot disagree on what a row holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "reports/percent.h"

enum class FigureKind : uint8_t {
  text,            // a tag or an address, as another system wrote it
  day,             // a day key, year-month-day
  optional_day,    // a day that may be unknown: null in JSON, an empty CSV field
  count,           // an unsigned 32-bit counter
  optional_count,  // a counter that may be unknown: null in JSON, an empty CSV field
  percent,         // a share in percent, shown with two decimals
  flag,            // true or false
  marks,           // the page's footnote markers
};

enum class FigureRole : uint8_t {
  plain,      // in every output
  runs,       // a count of processing runs or their time: totals give these after the mail
  page_only,  // worked out for the page: not in the JSON, the CSV or the schema
};

// A figure's value in a row; which member holds it depends on the kind.
struct FigureValue {
  std::string_view text;  // text, day, marks
  uint32_t count = 0;     // count, optional_count
  float percent = 0;
  bool flag = false;
  bool known = true;      // optional_count, optional_day: false when unknown
};

// {text, count, percent, flag, known}
inline FigureValue figure_value(std::string_view text) { return {text, 0, 0, false, true}; }
inline FigureValue figure_value(uint32_t count) { return {{}, count, 0, false, true}; }
inline FigureValue figure_value(float percent) { return {{}, 0, percent, false, true}; }
inline FigureValue figure_value(bool flag) { return {{}, 0, 0, flag, true}; }
inline FigureValue figure_value(std::optional<uint16_t> count) {
  return {{}, count.value_or(0), 0, false, count.has_value()};
}

template <typename T>
consteval FigureKind figure_kind_of() {
  if constexpr (std::is_same_v<T, bool>) return FigureKind::flag;
  else if constexpr (std::is_same_v<T, float>) return FigureKind::percent;
  else if constexpr (std::is_same_v<T, uint32_t>) return FigureKind::count;
  else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) return FigureKind::optional_count;
  else {
    static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>);
    return FigureKind::text;
  }
}

// How a figure of a row is read.
template <typename Row>
struct FigureField {
  FigureKind kind;
  FigureValue (*read)(const Row&);
};

template <typename Member>
struct MemberOf;
template <typename Class, typename Type>
struct MemberOf<Type Class::*> {
  using ClassType = Class;
  using ValueType = Type;
};

// A member of the row, or of the statistics record the row views
// (`row.stats`).
template <typename Row, auto Member>
FigureValue read_member(const Row& row) {
  if constexpr (std::is_same_v<typename MemberOf<decltype(Member)>::ClassType, Row>)
    return figure_value(row.*Member);
  else
    return figure_value((*row.stats).*Member);
}

template <typename Row, auto Member>
inline constexpr FigureField<Row> member_field{
    figure_kind_of<typename MemberOf<decltype(Member)>::ValueType>(), &read_member<Row, Member>};

template <typename Row>
struct Figure {
  std::string_view key;          // JSON key and CSV column
  std::string_view label;        // the page's name for it; empty where the page does not show it
  std::string_view description;  // its schema entry
  FigureField<Row> field;
  FigureRole role = FigureRole::plain;

  FigureKind kind() const { return field.kind; }
  FigureValue value(const Row& row) const { return field.read(row); }
  bool in_data_outputs() const { return role != FigureRole::page_only; }
};

// The figure of `list` with `key`; a key the list does not hold does not
// compile.
template <typename Row, size_t N>
consteval const Figure<Row>& figure_named(const Figure<Row> (&list)[N], std::string_view key) {
  for (const Figure<Row>& figure : list)
    if (figure.key == key) return figure;
  throw "no figure of that key";
}

// Whether --compare sets the figure's value over the period before beside
// it: the counts and shares of the data outputs.
template <typename Row>
bool compared_figure(const Figure<Row>& figure) {
  return figure.in_data_outputs() &&
         (figure.kind() == FigureKind::count || figure.kind() == FigureKind::percent);
}

// A compared figure's value as a number: a share as every output shows it,
// with two decimals, so that its change is the change of what is shown.
inline double figure_number(FigureKind kind, const FigureValue& value) {
  if (kind == FigureKind::percent) return std::strtod(percent_text(value.percent).c_str(), nullptr);
  return static_cast<double>(value.count);
}

// The figures the JSON document, the CSV files and the schema hold, in the
// list's order.
template <typename Row, size_t N>
std::vector<const Figure<Row>*> data_figures(const Figure<Row> (&list)[N]) {
  std::vector<const Figure<Row>*> figures;
  for (const Figure<Row>& figure : list)
    if (figure.in_data_outputs()) figures.push_back(&figure);
  return figures;
}

// The compared figures of a list, in its order.
template <typename Row, size_t N>
std::vector<const Figure<Row>*> compared_figures(const Figure<Row> (&list)[N]) {
  std::vector<const Figure<Row>*> figures;
  for (const Figure<Row>& figure : list)
    if (compared_figure(figure)) figures.push_back(&figure);
  return figures;
}
