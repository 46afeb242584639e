// The options of echomail-ready posting: --echomail, --origin, --charset,
// --echotoss and --area.
#pragma once

#include <string_view>

#include "run/long_options.h"

void apply_echomail(RunState& run, std::string_view value);
void apply_origin(RunState& run, std::string_view value);
void apply_charset(RunState& run, std::string_view value);
void apply_echotoss(RunState& run, std::string_view value);
void apply_area(RunState& run, std::string_view value);

void early_echotoss(Console& console, EarlyOptions& early, std::string_view value);
void early_area(Console& console, EarlyOptions& early, std::string_view value);
// After the walk: --echotoss and --area come together or not at all.
void check_echotoss_options(Console& console, const EarlyOptions& early);
