// What the report tests share: a new run writing its report file into a
// scratch folder, areas filled from a table of values, and the text of the
// report file and of message parts once written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/table_order.h"
#include "text_run.h"
#include "stats/daily_counts.h"
#include "stats/tables.h"
#include "test_support.h"

struct AreaValues {
  std::string tag;
  uint32_t in = 0;
  uint32_t sent = 0;
  uint32_t dupes = 0;
  std::vector<uint32_t> daily = {};
};

struct NodeValues {
  std::string address;
  uint32_t packet_bytes = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t netmail_in = 0;
  uint32_t dest_bytes = 0;
  uint32_t netmail_out = 0;
};

// Adds one node per entry with its counters.
inline void add_nodes(StatsStore& store, Console& console, const std::vector<NodeValues>& list) {
  for (const NodeValues& n : list) {
    add_node(store, console, n.address);
    NodeStats& s = store.nodes.current_record();
    s.packet_bytes = n.packet_bytes;
    s.echo_in = n.echo_in;
    s.echo_sent = n.echo_sent;
    s.echo_dupes = n.echo_dupes;
    s.netmail_in = n.netmail_in;
    s.dest_bytes = n.dest_bytes;
    s.netmail_out = n.netmail_out;
  }
}

struct ReportTest : ::testing::Test {
  ScopedTempDir dir;
  TextRun run;
  std::string console;
  std::string report_name = "OUT.RPT";
  ReportContext out{run.console, run.settings, run.report, run.messages};

  void SetUp() override { fresh_run(); }
  // The state of a new run writing only the report file.
  void fresh_run() {
    run = TextRun();
    console.clear();
    run.console.capture = &console;
    run.settings.write_report_file = 1;
    run.settings.report_file = dir.file(report_name);
  }
  void add_areas(const std::vector<AreaValues>& list) {
    for (const AreaValues& values : list) {
      add_area(run.stats, run.console, values.tag);
      AreaStats& area = run.stats.areas.current_record();
      area.echo_in = values.in;
      area.echo_sent = values.sent;
      area.echo_dupes = values.dupes;
      for (size_t k = 0; k < values.daily.size(); ++k)
        count_area_day(run.stats, area, static_cast<uint32_t>(k), values.daily[k]);
    }
  }
  // The run model, and the period of the heading from it as the reports
  // stage sets it (a heading address set by the test stays).
  const RunModel& run_model() {
    // The run holds its console while the outputs are made.
    console_hold(run.console);
    run.model.run = build_run_model(run.stats, run.areas_loaded);
    run.report.heading.first_day = run.model.run.first_day;
    run.report.heading.last_day = run.model.run.last_day;
    return run.model.run;
  }
  // Each report built from the tables and written, as the reports stage does.
  void render_runtime() {
    const RunModel& r = run_model();
    runtime_report(out, r, build_runtime_model(run.stats, r, run.settings, run.console));
  }
  void render_network() {
    run_model();
    network_report(out, build_network_model(run.stats, run.settings));
  }
  void render_dupes() {
    run_model();
    duplicate_report(out, build_duplicate_model(run.stats, table_order(run.stats.nodes),
                                                run.settings));
  }
  void render_traffic() {
    traffic_report(out, build_traffic_model(run.stats, run_model(), run.settings));
  }
  void render_zero() {
    run_model();
    zero_traffic_report(out, build_zero_traffic_model(table_order(run.stats.areas), run.settings, run.areas_loaded));
  }
  // Ends the open message part and the report file, and reads the file.
  std::string finish_report() {
    message_end_part(out);
    EXPECT_TRUE(publish_outputs(run));
    return read_file(dir.file(report_name));
  }
  // A message part's text, between its header and its closing NUL.
  // Published first, as the run publishes its parts once they are all made.
  std::string message_body(const std::string& path) {
    publish_outputs(run);
    std::string m = read_file(path);
    if (m.size() <= kMessageHeaderSize || m.back() != '\0') {
      ADD_FAILURE() << path << " is missing, empty or not closed by a NUL";
      return std::string();
    }
    return m.substr(kMessageHeaderSize, m.size() - kMessageHeaderSize - 1);
  }
};
