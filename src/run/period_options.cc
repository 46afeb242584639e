/*
 * The early hooks hand each value to the period choice kept in the early options and end the run
 * when it is refused; start_period later copies the finished choice into the run.
 */
#include "run/period_options.h"

#include <string>

namespace {

void take(Console& console, bool taken, std::string_view value) {
  if (taken) return;
  console_error(console, "cairnlog: invalid period: %s\n", std::string(value).c_str());
  finish(console, 2);
}

}  // namespace

void early_from(Console& console, EarlyOptions& early, std::string_view value) {
  take(console, choose_from(early.period, value), value);
}

void early_to(Console& console, EarlyOptions& early, std::string_view value) {
  take(console, choose_to(early.period, value), value);
}

void early_days(Console& console, EarlyOptions& early, std::string_view value) {
  take(console, choose_days(early.period, value), value);
}

void early_period(Console& console, EarlyOptions& early, std::string_view value) {
  take(console, choose_period_name(early.period, value), value);
}

void start_period(RunState& run, const PeriodChoice& choice) {
  if (!period_chosen(choice)) return;
  RunSettings& settings = run.settings;
  // finish_night reads this flag: with a period selected, -k leaves the logs alone and the journal
  // names none to delete.
  settings.period_selected = 1;
  settings.period_first = choice.dates.first;
  settings.period_last = choice.dates.last;
  run.period.active = true;
  // The dates are held twice, in the settings and in the run's selection, and the two must agree.
  run.period.dates = choice.dates;
  console_info(run.console, "selecting days from %s to %s\n",
               day_text(choice.dates.first).text, day_text(choice.dates.last).text);
}
