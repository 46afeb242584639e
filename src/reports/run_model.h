// The parts of the report model that belong to the whole run rather than to
// one report: the system the reports are for, the period they cover and the
// period's totals. Every output (text, JSON, CSV, HTML) reads them from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "stats/stats_store.h"

constexpr size_t kSystemAddressLength = 63;

// Each DateStats counter summed over the days of the period, modulo 2^32.
struct PeriodTotals {
  uint32_t bundle_bytes = 0;       // inbound compressed mail, bytes
  uint32_t bundles = 0;            // and number of bundles
  uint32_t packet_bytes = 0;       // inbound packets, bytes
  uint32_t packets = 0;            // and number of packets
  uint32_t echo_in = 0;            // inbound echomail
  uint32_t echo_sent = 0;          // outbound echomail as the log counts it
  uint32_t echo_dupes = 0;         // duplicate echomail
  uint32_t run_seconds = 0;        // total processing time
  uint32_t runs = 0;               // number of processing runs
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  uint32_t toss_seconds = 0;       // time of toss-only runs
  uint32_t scan_seconds = 0;       // scan-only runs
  uint32_t toss_scan_seconds = 0;  // runs that tossed and scanned
};

struct RunModel {
  std::string system_address;  // the address that received the most packet bytes, at most 63 characters
  int16_t system_zone = 0;     // its numbers, 0 when they could not be read
  int16_t system_net = 0;
  int16_t system_node = 0;
  std::string first_day;       // day key (year-month-day) of the first day of the period
  std::string last_day;        // and of the last day
  uint32_t days = 0;           // days in the period (entries of the day table)
  PeriodTotals totals;
  bool areas_loaded = false;   // the areas file was read
  // Tags of areas with traffic that no line of the areas file names, in
  // area table order; empty when the areas file was not read.
  std::vector<std::string> unknown_areas;
};

// The system address (the first address with the most destination bytes),
// the period and its totals.
RunModel build_run_model(const StatsStore& stats, const RunSettings& settings);

// Replaces the zone of every address whose zone is above the highest valid
// zone with the system's zone.
void repair_node_zones(StatsStore& stats, const RunModel& run);
