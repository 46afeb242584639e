/*
 * Copies the four lists of trends into the document as arrays of objects, each in the order the
 * model holds it.
 */
#include "json/json_trends.h"

#include "reports/figure_lists.h"

void put_trends(Json& doc, const TrendsModel& trends) {
  doc["months"] = figure_array(kMonthFigures, trends.months);
  doc["area_months"] = figure_array(kAreaMonthFigures, trends.area_months);
  doc["hours"] = figure_array(kHourFigures, trends.hours);
  doc["weekdays"] = figure_array(kWeekdayFigures, trends.weekdays);
  // A null says that hours were not counted at all; 0 says that they were, with no day lacking
  // them.
  doc["hours_not_known_days"] = trends.hours_counted ? Json(trends.hours_not_known) : Json(nullptr);
}
