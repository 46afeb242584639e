// --from, --to, --days and --period: checked in the walk before the banner,
// taken into the run after it.
#pragma once

#include <string_view>

#include "run/long_options.h"
#include "run/run_state.h"

// The early hooks: each refuses a value that selects no period, or one that
// contradicts what came before it, with status 2 before anything is written.
void early_from(Console& console, EarlyOptions& early, std::string_view value);
void early_to(Console& console, EarlyOptions& early, std::string_view value);
void early_days(Console& console, EarlyOptions& early, std::string_view value);
void early_period(Console& console, EarlyOptions& early, std::string_view value);

// Takes a chosen period into the settings and the run's selection and says
// which days it selects; nothing without one.
void start_period(RunState& run, const PeriodChoice& choice);
