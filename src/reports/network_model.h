// The network distribution report's figures: every address in the report's
// order with its share, and the totals row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "reports/area_dupes.h"
#include "stats/stats_store.h"

// An address of the report: its record in the statistics store (which must
// outlive the row) and what the report works out from it.
struct NodeRow {
  // Its address as the log named it (zones above 4095 repaired), inbound
  // packets and bytes, bytes addressed to it, echomail charged to it as
  // packet origin, netmail.
  const NodeStats* stats = nullptr;
  // Its share in percent, single precision as the TRAFFIC column shows it:
  // of packet bytes, or of duplicates (-nD) or inbound echomail (-nI).
  float share_percent = 0;
  float byte_share_percent = 0;  // its share of packet bytes, whatever the order
  bool listed = false;        // the report shows it (it has inbound traffic)
  DupeAreaList dupes;  // its duplicates by area, in the order they were first seen
  // The last day it sent a packet, of everything the run read (whatever the
  // period); empty for none.
  std::string last_day;
};

struct NetworkModel {
  std::vector<NodeRow> rows;  // every address, in the report's order (-n)
  uint32_t listed = 0;        // rows the report shows
  // The totals row: sums over every address, modulo 2^32.
  uint32_t packet_bytes = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t netmail_in = 0;
};

// The rows of every address of the node table, in the report's order (-n).
NetworkModel build_network_model(const StatsStore& stats, const RunSettings& settings);
