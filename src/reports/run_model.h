// The parts of the report model that belong to the whole run rather than to
// one report: the system the reports are for, the period they cover and the
// period's totals. Every output (text, JSON, CSV, HTML) reads them from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats/stats_store.h"

constexpr size_t kSystemAddressLength = 63;

struct RunModel {
  std::string system_address;  // the address that received the most packet bytes, at most 63 characters
  int16_t system_zone = 0;     // its numbers, 0 when they could not be read
  int16_t system_net = 0;
  int16_t system_node = 0;
  std::string first_day;       // day key (year-month-day) of the first day of the period
  std::string last_day;        // and of the last day
  uint32_t days = 0;           // days in the period (entries of the day table)
  // Each counter of the days summed over the period, modulo 2^32, as one
  // record (its day key empty, its times the earliest and latest of any day).
  DateStats totals;
  bool areas_loaded = false;   // the areas file was read
  // Tags of areas with traffic that no line of the areas file names, in
  // area table order; empty when the areas file was not read.
  std::vector<std::string> unknown_areas;
};

// The system address (the first address with the most destination bytes),
// the period and its totals; `areas_loaded`: the areas file was read.
RunModel build_run_model(const StatsStore& stats, bool areas_loaded);

// Replaces the zone of every address whose zone is above the highest valid
// zone with the system's zone.
void repair_node_zones(StatsStore& stats, const RunModel& run);
