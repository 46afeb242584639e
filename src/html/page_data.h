// What the statistics page shows: the run's figures as the reports give
// them, in the reports' order, ready to be laid out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PageDay {
  std::string day;  // key, year-month-day
  uint32_t echo_in = 0;
  uint32_t echo_dupes = 0;
};

struct PageArea {
  std::string tag;
  uint32_t total = 0;
  uint32_t average = 0;
  uint32_t dupes = 0;
  uint32_t max_day = 0;
  uint32_t min_day = 0;
  double share_percent = 0;  // as the traffic column shows it
  bool dupe_marker = false;        // "!": duplicates in the area
  bool no_inbound_marker = false;  // "#": traffic but none inbound
};

struct PageNode {
  std::string address;
  uint32_t packet_bytes = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t netmail_in = 0;
  double share_percent = 0;       // the traffic column (by the chosen sort key)
  double byte_share_percent = 0;  // of all inbound packet bytes
};

struct PageDupe {
  std::string address;
  std::string area;
  uint32_t count = 0;
};

struct PageFigures {
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t packets = 0;
  uint32_t packet_bytes = 0;
  uint32_t bundles = 0;
  uint32_t bundle_bytes = 0;
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  uint32_t runs = 0;
  uint32_t run_seconds = 0;
  uint32_t days = 0;
};

struct PageData {
  std::string program;         // name and version
  std::string system_address;  // as the run heading shows it
  std::string title;           // -t, may be empty
  std::string generated;       // local time, ISO 8601 with offset
  std::string period_first;    // day keys
  std::string period_last;
  PageFigures figures;
  std::vector<PageDay> days;  // table order

  bool traffic_shown = false;  // the reports selected for the run
  bool network_shown = false;
  bool dupes_shown = false;
  bool zero_shown = false;

  std::vector<PageArea> areas;  // the traffic report's rows
  uint32_t area_total_in = 0;   // the traffic report's totals row
  uint32_t area_total_average = 0;
  uint32_t area_total_dupes = 0;

  bool show_outbound = false;  // the network report's ECHO OUT column
  std::vector<PageNode> nodes;
  PageNode node_totals;

  std::vector<PageDupe> dupes;  // the duplicate report's order

  uint32_t zero_threshold = 0;
  uint32_t area_count = 0;  // every area known, for the zero traffic sentence
  std::vector<std::string> zero_traffic;
  // Tags with traffic that the areas file does not list; empty when it was
  // not read.
  std::optional<std::vector<std::string>> unknown_areas;
};
