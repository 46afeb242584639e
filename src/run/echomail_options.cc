/*
 * Stores the values of the posting options in the run's settings through the apply functions. The
 * early functions only record that --echotoss or --area was given, and check_echotoss_options
 * needs both records complete before it compares them.
 */
#include "run/echomail_options.h"

#include <string>

#include "output/echomail.h"
#include "run/run_state.h"

void apply_echomail(RunState& run, std::string_view value) {
  NetworkAddress address;
  if (!parse_network_address(value, address))
    fatal(run.console, "invalid address for --echomail: %s\n", std::string(value).c_str());
  // The settings get the text rebuilt from the parsed address, not the value as typed, so it
  // agrees with the net and node beside it.
  run.settings.echomail_address = network_address_text(address);
  run.settings.echomail_net = address.net;
  run.settings.echomail_node = address.node;
}

void apply_origin(RunState& run, std::string_view value) {
  run.settings.origin_text = std::string(value);
}

void apply_charset(RunState& run, std::string_view value) {
  run.settings.charset = std::string(value);
}

void apply_echotoss(RunState& run, std::string_view value) {
  run.settings.echotoss_file = std::string(value);
}

void apply_area(RunState& run, std::string_view value) {
  run.settings.echotoss_area = std::string(value);
}

void early_echotoss(Console&, EarlyOptions& early, std::string_view) { early.echotoss = true; }
void early_area(Console&, EarlyOptions& early, std::string_view) { early.area = true; }

// At most one refusal applies. complete in command_line.cc keeps the same rule with the same
// texts, so change them together.
void check_echotoss_options(Console& console, const EarlyOptions& early) {
  if (early.echotoss && !early.area)
    refuse_command_line(console, "cairnlog: option --echotoss requires --area\n");
  if (early.area && !early.echotoss)
    refuse_command_line(console, "cairnlog: option --area requires --echotoss\n");
}
