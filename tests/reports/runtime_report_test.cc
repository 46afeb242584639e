/*
 * Checks the text of the runtime statistics report, the wording of durations in it and the area
 * lines that go to the console. The fixture holds a run with an empty store. The report tests add
 * days and areas and set the debug level; render_runtime then builds the period model, builds the
 * runtime model from it and renders both through out. The expected text is compared with the
 * published file, not with a buffer, so report() publishes before it reads. Days, areas and
 * settings have to be in place before render_runtime.
 */
#include <gtest/gtest.h>

#include "output/report_writer.h"
#include "reports/reports.h"
#include "text_run.h"
#include "stats/tables.h"
#include "test_support.h"

struct RuntimeReportTest : ::testing::Test {
  ScopedTempDir dir;
  std::string console;
  TextRun run;
  // out is initialised from members of run, so run has to stay declared above it. Later changes to
  // those members, and even an assignment to the whole of run, keep the same objects in place, so
  // out is made only once.
  ReportContext out{run.console, run.settings, run.report, run.messages};

  RuntimeReportTest() {
    // run.console is given a pointer to console. That string is declared before run and so is
    // destroyed after it.
    run.console = Console{stdout, &console};
    run.settings.write_report_file = 1;
    run.settings.report_file = dir.file("CAIRNLOG.RPT");
    run.report.heading.system_address = "1:234/5";
  }

  // add_date leaves the new day as the current record, and the returned reference lets a test fill
  // it in place. Counters that a test does not set stay 0, which the zero lines of the last test
  // rely on.
  DateStats& add_day(const char* key) {
    add_date(run.stats, run.console, key);
    return run.stats.dates.current_record();
  }
  // An area adds in times links to the calculated outbound echomail: 12 inbound messages and 3
  // links give 36.
  void add_area_with(const char* tag, uint32_t in, uint16_t links) {
    add_area(run.stats, run.console, tag);
    run.stats.areas.current_record().echo_in = in;
    run.stats.areas.current_record().link_count = links;
  }
  void render_runtime() {
    console_hold(run.console);  // as the run holds it while the outputs are made
    RunModel period = build_run_model(run.stats, run.areas_loaded);
    // The heading and the runtime model take their days from the same period, so they cannot name
    // different ones.
    run.report.heading.first_day = period.first_day;
    run.report.heading.last_day = period.last_day;
    runtime_report(out, period, build_runtime_model(run.stats, period, run.settings, run.console));
  }
  std::string report() {
    publish_outputs(run);
    return read_file(run.settings.report_file);
  }
};

// The report's first line is an empty one, which comes before the run
// heading: only text brings the heading out.
static const char kHeading[] =
    "\n"
    "                 EchoMail Processing Log of Activity for 1:234/5\n"
    "\n"
    "                               Runtime Statistics\n"
    "                               ==================\n"
    "\n";

TEST_F(RuntimeReportTest, DurationsInSecondsMinutesHoursAndDays) {
  struct Case {
    uint32_t seconds;
    const char* text;
  };
  // The pairs sit on both sides of each change of unit: 60 is already minutes and 3600 already
  // hours, but 86400 is still hours and only 86401 is days. Rounding does not move a value to the
  // next unit, so 3599 stays "60.0 minutes".
  const Case cases[] = {
      {0, "0 seconds"},          {59, "59 seconds"},         {60, "1.0 minutes"},
      {90, "1.5 minutes"},       {3599, "60.0 minutes"},     {3600, "1.0 hours"},
      {18180, "5.1 hours"},      {86400, "24.0 hours"},      {86401, "1.0 days"},
      {172800, "2.0 days"},      {0x7fffffffu, "24855.1 days"},
      // Counts of 2^31 and more are below every threshold as signed numbers.
      {0x80000000u, "2147483648 seconds"}, {0xffffffffu, "4294967295 seconds"},
  };
  report_text(out, "");  // the run heading first
  for (const Case& c : cases) report_duration(out, c.seconds);
  std::string text = report();
  // No empty line comes before this heading, unlike kHeading, because report_text is the first
  // call here and brings the heading out at once.
  std::string heading = "                 EchoMail Processing Log of Activity for 1:234/5\n\n";
  ASSERT_EQ(text.substr(0, heading.size()), heading);
  text.erase(0, heading.size());
  // Each pass takes one line off the front of the text, so a missing or surplus line shifts the
  // later ones and is noticed. The text must be used up at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    size_t end = text.find('\n');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(0, end), c.text);
    text.erase(0, end + 1);
  }
  EXPECT_EQ(text, "");
}

TEST_F(RuntimeReportTest, FilledStoreWithAreaLinesOnTheConsole) {
  DateStats& first = add_day("1994-01-17");
  first.bundle_bytes = 45821;
  first.bundle_count = 1;
  first.packet_bytes = 10240;
  first.packet_count = 1;
  first.echo_in = 60;
  first.echo_sent = 150;
  first.echo_dupes = 3;
  first.run_seconds = 18000;
  first.run_count = 2;
  first.netmail_in = 2;
  first.netmail_out = 4;
  first.toss_seconds = 3000;
  first.scan_seconds = 59;
  first.toss_scan_seconds = 86400;
  DateStats& last = add_day("1994-01-18");
  last.packet_bytes = 0xffffffffu;  // the sums wrap modulo 2^32
  last.echo_in = 40;
  last.echo_sent = 100;
  last.run_seconds = 180;
  last.run_count = 1;
  last.toss_seconds = 600;
  last.toss_scan_seconds = 1;
  add_area_with("SYSOP_CHAT", 12, 3);
  add_area_with("TECH", 88, 0);
  add_area_with("EMPTY", 0, 5);
  // At level 2 the console gets a line for each area; the next test sets level 1 and expects none.
  run.settings.debug_level = 2;
  // Drops what adding days and areas may have written, so that the exact comparison below sees
  // only rendering and publishing.
  console.clear();

  render_runtime();
  EXPECT_EQ(run.report.report_title_text, "Runtime Statistics");
  publish_outputs(run);
  // The area lines come in order of creation, with the area without inbound and the one without
  // links among them, and before the message about the file.
  EXPECT_EQ(console,
            "SYSOP_CHAT in:12 dist:3\nTECH in:88 dist:0\nEMPTY in:0 dist:5\n"
            "generating report to file " + run.settings.report_file + "\n");
  // The two days are summed: 18000 + 180 run seconds give 5.05, shown as 5.1 hours, and 10240 +
  // 4294967295 packet bytes wrap to 10239. Only SYSOP_CHAT adds to the calculated outbound, 12 * 3
  // = 36, and 36 / 100 is shown as 0.4. This second publishing must still leave the report in the
  // file just once.
  EXPECT_EQ(report(), std::string(kHeading) +
                          "                                Period: 1994-01-17 to 1994-01-18\n"
                          "               Inbound compressed mail: 45821 bytes  (1 bundles)\n"
                          "                       Inbound packets: 10239 bytes  (1 packets)\n"
                          "                      Inbound echomail: 100\n"
                          "               Outbound echomail [log]: 250\n"
                          "          Inbound:Outbound ratio [log]: 1:2.5\n"
                          "              Outbound echomail [calc]: 36\n"
                          "         Inbound:Outbound ratio [calc]: 1:0.4\n"
                          "                    Duplicate echomail: 3\n"
                          "                       Inbound netmail: 2\n"
                          "                      Outbound netmail: 4\n"
                          "                        Number of runs: 3\n"
                          "                 Total processing time: 5.1 hours\n"
                          "                        Toss-only time: 1.0 hours\n"
                          "                        Scan-only time: 59 seconds\n"
                          "                        Toss-Scan time: 1.0 days\n");
}

TEST_F(RuntimeReportTest, CalculatedLinesOnlyWithCalculatedTraffic) {
  struct Case {
    const char* name;
    uint32_t area_in;
    uint16_t links;
    const char* calc_lines;
  };
  // The two calculated lines appear only if some area has both inbound and links: 7 * 0 and 0 * 4
  // leave them out, 5 * 2 = 10 brings them in.
  const Case cases[] = {
      {"no links", 7, 0, ""},
      {"links without inbound", 0, 4, ""},
      {"inbound the days do not show",  // only the area counts: ratios stay 0
       5, 2,
       "              Outbound echomail [calc]: 10\n"
       "         Inbound:Outbound ratio [calc]: 1:0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's constructor runs once per test, not once per case, so its settings are
    // repeated here after the reset.
    run = TextRun{};
    run.console = Console{stdout, &console};
    run.settings.write_report_file = 1;
    run.settings.report_file = dir.file("CAIRNLOG.RPT");
    run.report.heading.system_address = "1:234/5";
    run.settings.debug_level = 1;
    add_day("1994-01-17").echo_sent = 9;
    add_area_with("AREA", c.area_in, c.links);
    console.clear();
    render_runtime();
    publish_outputs(run);
    EXPECT_EQ(console, "generating report to file " + run.settings.report_file + "\n");
    // With no inbound on the day, the logged ratio is 1:0.0 although 9 messages went out. The path
    // is the same for each case, so text left from the case before would make this comparison
    // fail.
    EXPECT_EQ(report(), std::string(kHeading) +
                            "                                Period: 1994-01-17 to 1994-01-17\n"
                            "               Inbound compressed mail: 0 bytes  (0 bundles)\n"
                            "                       Inbound packets: 0 bytes  (0 packets)\n"
                            "                      Inbound echomail: 0\n"
                            "               Outbound echomail [log]: 9\n"
                            "          Inbound:Outbound ratio [log]: 1:0.0\n" +
                            c.calc_lines +
                            "                    Duplicate echomail: 0\n"
                            "                       Inbound netmail: 0\n"
                            "                      Outbound netmail: 0\n"
                            "                        Number of runs: 0\n"
                            "                 Total processing time: 0 seconds\n"
                            "                        Toss-only time: 0 seconds\n"
                            "                        Scan-only time: 0 seconds\n"
                            "                        Toss-Scan time: 0 seconds\n");
  }
}
