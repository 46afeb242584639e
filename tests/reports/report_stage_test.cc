/*
 * Checks the stage that turns the run's counters into the report model: choosing the system
 * address, repairing node zones, telling quiet areas from busy ones, and building and writing what
 * the settings select. The tests fill the statistics tables directly and call single steps, or
 * build_report_model followed by write_text_reports. The order of the steps counts, because the
 * repair rewrites the addresses from which the system address is chosen and needs the zone found
 * there.
 */
#include "reports/report_stage.h"

#include <gtest/gtest.h>

#include <vector>

#include "output/report_writer.h"
#include "reports/run_model.h"
#include "reports/text_reports.h"
#include "reports/table_order.h"
#include "reports/traffic_model.h"
#include "reports/zero_traffic_model.h"
#include "text_run.h"
#include "stats/tables.h"
#include "test_support.h"

struct ReportStageTest : ::testing::Test {
  std::string out;
  TextRun run;

  ReportStageTest() { run.console = Console{stdout, &out}; }

  void add_node_with(const std::string& address, uint32_t dest_bytes) {
    add_node(run.stats, run.console, address);
    run.stats.nodes.current_record().dest_bytes = dest_bytes;
  }
};

TEST_F(ReportStageTest, SystemAddressIsTheFirstWithMostPacketBytes) {
  struct Node {
    std::string address;
    uint32_t dest_bytes;
  };
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    std::string address;
    int zone, net, node;
  };
  // Of its 8 + 70 characters 63 are kept, so the cut falls among the d's and the numbers before
  // them are still read.
  std::string long_address = "1:234/5@" + std::string(70, 'd');
  // Numbers are read from the front as zone:net/node up to the first mismatch: 250/123 gives zone
  // 250, then has a slash where a colon is needed, so net and node stay 0. The point of
  // 2:250/123.4 stays in the text but isn't part of the node number.
  const Case cases[] = {
      {"no packet bytes anywhere", {{"1:234/5", 0}, {"local/unk", 0}}, "", 0, 0, 0},
      {"no nodes", {}, "", 0, 0, 0},
      {"a tie keeps the first", {{"1:1/1", 5}, {"2:250/123.4", 9}, {"3:3/3", 9}},
       "2:250/123.4", 2, 250, 123},
      {"counts compare unsigned", {{"1:1/1", 0x7fffffff}, {"1:1/2", 0x80000000u}}, "1:1/2", 1, 1,
       2},
      {"without a zone the pattern stops at the slash", {{"250/123", 1}}, "250/123", 250, 0, 0},
      {"not an address", {{"local/unk", 1}}, "local/unk", 0, 0, 0},
      {"a long text is cut", {{long_address, 1}}, long_address.substr(0, 63), 1, 234, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.stats = StatsStore{};
    for (const Node& n : c.nodes) add_node_with(n.address, n.dest_bytes);
    RunModel model = build_run_model(run.stats, run.areas_loaded);
    EXPECT_EQ(model.system_address, c.address);
    EXPECT_EQ(model.system_zone, c.zone);
    EXPECT_EQ(model.system_net, c.net);
    EXPECT_EQ(model.system_node, c.node);
  }
}

TEST_F(ReportStageTest, ZonesOutOfRangeTakeTheSystemZone) {
  struct Case {
    const char* before;
    const char* after;
  };
  // A zone of 4096 or more is replaced if all three numbers can be read. The zone is taken as a
  // signed 16-bit value, so 32768 is negative and left alone. A replaced address is written anew
  // from its numbers, which drops a point, a domain or a plus sign.
  const Case cases[] = {
      {"8000:250/1", "2:250/1"},       {"5000:250/1.3", "2:250/1"},
      {"4096:1/2@net", "2:1/2"},       {"32767:-1/+7", "2:-1/7"},
      {"69632:1/2", "2:1/2"},          // 69632 is 4096 modulo 65536
      {"4095:250/1", "4095:250/1"},    {"5000:250", "5000:250"},
      {"5000:250/x", "5000:250/x"},    {"32768:1/2", "32768:1/2"},  // -32768
      {"1:234/5", "1:234/5"},          {"local/unk", "local/unk"},
  };
  for (const Case& c : cases) add_node(run.stats, run.console, c.before);
  // The same text as the first two cases have after their repair, to show that equal addresses
  // stay separate entries.
  add_node(run.stats, run.console, "2:250/1");
  RunModel system;
  system.system_zone = 2;
  repair_node_zones(run.stats, system);
  const NodeTable& nodes = run.stats.nodes;
  ASSERT_EQ(nodes.count(), static_cast<int16_t>(std::size(cases) + 1));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].before);
    EXPECT_EQ(nodes.at(static_cast<int>(i)).address, cases[i].after);
  }
  // Entries are not merged, and lookups follow the new texts.
  EXPECT_EQ(nodes.at(static_cast<int>(std::size(cases))).address, "2:250/1");
  EXPECT_FALSE(find_node(run.stats, "8000:250/1"));
  EXPECT_TRUE(find_node(run.stats, "2:1/2"));
  // Two entries now read 2:1/2, at index 2 and 4; the lookup settled on the first.
  EXPECT_EQ(nodes.current, 2);
}

TEST_F(ReportStageTest, SystemAddressComesFromTheTextsBeforeRepair) {
  add_node_with("1:1/1", 10);
  // The system's own zone isn't held to the limit: 9000 becomes the system zone, so the repair
  // puts 9000 in place of 9000, and the lost point is the one visible change.
  add_node_with("9000:250/1.5", 20);
  run.settings.report_runtime = run.settings.report_network = run.settings.report_dupes = 0;
  run.settings.report_traffic = run.settings.report_zero = 0;
  ReportContext context = text_context(run);
  run.model = build_report_model(run.console, run.stats, run.settings, run.areas_loaded);
  write_text_reports(context, run.model);
  EXPECT_EQ(run.model.run.system_address, "9000:250/1.5");
  EXPECT_EQ(run.model.run.system_zone, 9000);
  EXPECT_EQ(run.report.heading.system_address, "9000:250/1.5");
  EXPECT_EQ(run.stats.nodes.at(1).address, "9000:250/1");
}

TEST(AreaIsQuiet, ThresholdsZeroAndFive) {
  struct Case {
    uint32_t threshold, in, sent, dupes;
    bool quiet;
  };
  // Echo in decides alone unless it is 0: 3 is quiet under 5 despite 100 sent and 100 dupes. With
  // no echo in, sent and dupes are each held against the threshold, not their sum, so 5 and 5 are
  // quiet. A value equal to the threshold is still quiet, and the comparison is unsigned.
  const Case cases[] = {
      {0, 0, 0, 0, true},   {0, 0, 0, 1, false},   {0, 0, 1, 0, false},  {0, 1, 0, 0, false},
      {5, 3, 100, 100, true}, {5, 0, 6, 0, false}, {5, 0, 0, 6, false},  {5, 0, 5, 5, true},
      {5, 5, 0, 0, true},   {5, 6, 0, 0, false},   {0xffffffffu, 0xffffffffu, 0, 0, true},
      {5, 0x80000000u, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z=" << c.threshold << " in=" << c.in << " sent=" << c.sent
                                    << " dupes=" << c.dupes);
    AreaStats area;
    area.echo_in = c.in;
    area.echo_sent = c.sent;
    area.echo_dupes = c.dupes;
    EXPECT_EQ(area_is_quiet(area, c.threshold), c.quiet);
  }
}

TEST_F(ReportStageTest, ClassificationCountsQuietAreasAndSumsTheOthers) {
  struct Area {
    uint32_t in, sent, dupes;
  };
  // With a threshold of 5, A0 and A4 are quiet, while A1 is listed for its 6 sent. Echo in adds up
  // to 0xfffffff0 + 0x20, which wraps to 0x10; the dupes are 1 + 2, without the 7 of A0.
  const Area areas[] = {{3, 100, 7}, {0, 6, 1}, {0xfffffff0u, 0, 2}, {0x20, 0, 0}, {0, 0, 0}};
  for (const Area& a : areas) {
    add_area(run.stats, run.console, "A" + std::to_string(run.stats.areas.count()));
    AreaStats& r = run.stats.areas.current_record();
    r.echo_in = a.in;
    r.echo_sent = a.sent;
    r.echo_dupes = a.dupes;
  }
  add_date(run.stats, run.console, "1994-01-17");
  run.settings.zero_threshold = 5;
  RunModel period = build_run_model(run.stats, run.areas_loaded);
  TrafficModel traffic = build_traffic_model(run.stats, period, run.settings);
  EXPECT_EQ(traffic.listed, 3u);
  EXPECT_EQ(traffic.total_in, 0x10u);  // wraps modulo 2^32
  EXPECT_EQ(traffic.total_dupes, 3u);
  EXPECT_EQ(build_zero_traffic_model(table_order(run.stats.areas), run.settings, run.areas_loaded).tags,
            (std::vector<std::string>{"A0", "A4"}));
}

TEST_F(ReportStageTest, OnlyTheSelectedReportsAreBuiltAndWritten) {
  ScopedTempDir dir;
  add_node_with("1:234/5", 1);
  add_date(run.stats, run.console, "1994-01-17");
  add_area(run.stats, run.console, "QUIET");
  // Report file and messages are both switched on, so their absence below comes from the report
  // selection.
  run.settings.report_file = dir.file("out.rpt");
  run.settings.write_report_file = 1;
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/";
  RunSettings& s = run.settings;
  ReportContext context = text_context(run);

  // Nothing selected: no output anywhere, no part, no report file.
  s.report_runtime = s.report_network = s.report_dupes = s.report_traffic = s.report_zero = 0;
  // Drops whatever the filling wrote, so the comparisons with out cover the stage alone.
  out.clear();
  run.model = build_report_model(run.console, run.stats, run.settings, run.areas_loaded);
  write_text_reports(context, run.model);
  EXPECT_TRUE(run.model.built);
  EXPECT_EQ(run.model.run.days, 1u);
  EXPECT_TRUE(run.model.traffic.rows.empty());
  EXPECT_TRUE(run.model.zero.tags.empty());
  EXPECT_FALSE(file_exists(dir.file("out.rpt")));
  EXPECT_FALSE(file_exists(dir.file("1.msg")));
  EXPECT_EQ(run.messages.message_part_number, 0);
  EXPECT_EQ(out, "");

  // Without text the models are still built, and nothing is written.
  s.report_network = s.report_dupes = s.report_traffic = s.report_zero = 1;
  run.model = build_report_model(run.console, run.stats, run.settings, run.areas_loaded);
  // The note about areas.bbs, which this run never loaded, doesn't depend on writing the text
  // reports. out was still empty at the check above, so this one line is all that building and
  // telling have said.
  tell_report_notes(run.console, run.settings, run.model);
  EXPECT_EQ(run.model.network.rows.size(), 1u);
  EXPECT_EQ(run.model.traffic.rows.size(), 1u);
  EXPECT_EQ(run.model.zero.tags, std::vector<std::string>{"QUIET"});
  EXPECT_FALSE(file_exists(dir.file("out.rpt")));
  EXPECT_EQ(run.messages.message_part_number, 0);
  EXPECT_EQ(out, "(Zero Traffic Summary) results are questionable without areas.bbs\n");
}
