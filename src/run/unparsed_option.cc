/*
 * Stores the option's file name in the run's settings; an empty or overlong one ends the run.
 */
#include "run/unparsed_option.h"

#include <string>

void apply_unparsed(RunState& run, std::string_view value) {
  if (value.empty()) fatal(run.console, "--unparsed needs a file name\n");
  if (value.size() > kMaxPathLength)
    fatal(run.console, "path too long: %s\n", std::string(value).c_str());
  run.settings.unparsed_file = std::string(value);
}
