// The reports stage: what several reports share, and the reports in their
// fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "stats/stats_store.h"

struct RunState;

constexpr size_t kSystemAddressLength = 63;

struct DriverResults {
  std::string system_address;  // the address that received the most packet bytes
  int16_t system_zone = 0;
  int16_t system_net = 0;
  int16_t system_node = 0;
  int16_t quiet_area_count = 0;
  uint32_t area_total_in = 0;     // echo_in of the areas that are not quiet
  uint32_t area_total_dupes = 0;  // echo_dupes of the areas that are not quiet
};

void run_reports(RunState& run);
void choose_system_address(RunState& run);
void repair_node_zones(RunState& run);
void classify_quiet_areas(RunState& run);
// Quiet: echo_in at most the threshold and, when echo_in is 0, echo_sent and
// echo_dupes at most the threshold as well.
bool area_is_quiet(const AreaStats& area, uint32_t zero_threshold);
