// The five reports, in the order the driver runs them, and the heading
// writers the paging ones hand to the paging rule.
#pragma once

#include <cstdint>

struct RunState;

void runtime_report(RunState& run);
// Writes a count of seconds as a duration and ends the line.
void report_duration(RunState& run, uint32_t seconds);

void network_report(RunState& run);
void network_heading(RunState& run);

void duplicate_report(RunState& run);

void traffic_report(RunState& run);
void traffic_heading(RunState& run);

void zero_traffic_report(RunState& run);
void zero_traffic_heading(RunState& run);
