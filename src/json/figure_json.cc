/*
 * Turns one figure into a JSON value: its kind decides which member of the value is read, and the
 * optional kinds become null when the value is not known.
 */
#include "json/figure_json.h"

#include <cstdlib>

#include "output/utf8_text.h"
#include "reports/percent.h"

// A share as the report shows it, two decimals.
static double shown_percent(float share) {
  // Going through the text drops the digits a float gains when widened: 12.34 held as a float
  // would otherwise be written as 12.34000015258789.
  return std::strtod(percent_text(share).c_str(), nullptr);
}

Json figure_json(FigureKind kind, const FigureValue& value) {
  switch (kind) {
    case FigureKind::text:
    case FigureKind::day:
    case FigureKind::marks:
      return valid_utf8(value.text);
    case FigureKind::optional_day:
      return value.known ? Json(valid_utf8(value.text)) : Json(nullptr);
    case FigureKind::count:
      return value.count;
    case FigureKind::optional_count:
      return value.known ? Json(value.count) : Json(nullptr);
    case FigureKind::percent:
      return shown_percent(value.percent);
    case FigureKind::flag:
      return value.flag;
  }
  // Reached only by a kind outside the cases above; with no default case, a compiler can warn when
  // a new kind is not handled.
  return nullptr;
}
