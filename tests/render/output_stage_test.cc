// The output stage: every output made whole from the model, none published;
// and the page on standard output, through the real binary.
#include "render/output_stage.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/path.h"
#include "reports/report_stage.h"
#include "stats/tables.h"
#include "test_support.h"

namespace {

const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

TEST(HtmlOutput, PageAloneOnStandardOutput) {
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), kLog);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "--html", "-"});
  EXPECT_EQ(r.status, 0);
  // The console went to standard error: standard output is the page alone.
  EXPECT_EQ(r.output.rfind("<!DOCTYPE html>\n", 0), 0u) << r.output.substr(0, 200);
  EXPECT_EQ(r.output.substr(r.output.size() - 8), "</html>\n");
  EXPECT_NE(r.output.find("<th scope=\"row\">SYSOP_CHAT</th><td>12</td>"), std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));

  // Nothing else may share standard output with it.
  for (const char* other : {"-o-", "--json=-"}) {
    BinaryResult refused = run_binary(dir.path, {"CAIRN.LOG", "--html", "-", other});
    EXPECT_EQ(refused.status, 2) << other;
  }
}

struct OutputStageTest : ::testing::Test {
  ScopedTempDir dir;
  std::string out;
  Console console{stdout, &out};
  RunSettings settings;
  StatsStore stats;
  std::tm started{};
  void SetUp() override {
    started.tm_year = 126;
    started.tm_mon = 11;
    started.tm_mday = 21;
    started.tm_hour = 14;
    add_date(stats, console, "1994-01-17");
    add_area(stats, console, "SYSOP_CHAT");
    stats.areas.at(0).echo_in = 12;
    out.clear();
    console_hold(console);  // as the run holds it while the outputs are made
  }
  ReportModel model() { return build_report_model(console, stats, settings, false); }
  // The report file, the CSV files and the JSON document, into the scratch folder.
  void ask_for_files() {
    settings.write_report_file = 1;
    settings.report_file = dir.file("OUT.RPT");
    settings.write_csv = 1;
    settings.csv_dir = dir.file("csv");
    settings.write_json = 1;
    settings.json_file = dir.file("run.json");
  }
};

TEST_F(OutputStageTest, EveryOutputIsMadeFromTheModelAndNoneIsInPlace) {
  ask_for_files();
  settings.html_file = dir.file("page.html");
  MadeOutputs outputs = make_outputs(console, settings, model(), started);
  ASSERT_FALSE(outputs.made.failed);
  EXPECT_FALSE(outputs.report_write_failed);
  std::vector<std::string> finals;
  for (const MadeFile& file : outputs.made.files) {
    EXPECT_EQ(file.kind, MadeKind::renamed);
    EXPECT_TRUE(file_exists(file.temporary)) << file.temporary;
    EXPECT_FALSE(file_exists(file.final)) << file.final;
    finals.push_back(file.final.substr(file.final.rfind('/') + 1));
  }
  EXPECT_EQ(finals, (std::vector<std::string>{"OUT.RPT", "days.csv", "nodes.csv", "areas.csv",
                                              "dupes.csv", "months.csv", "area_months.csv",
                                              "hours.csv", "weekdays.csv", "run.json",
                                              "page.html"}));
  // The time of the run dates the document and the page.
  std::string generated = iso8601_local(started);
  for (const MadeFile& file : outputs.made.files) {
    if (!file.final.ends_with(".json") && !file.final.ends_with(".html")) continue;
    EXPECT_NE(read_file(file.temporary).find(generated), std::string::npos) << file.final;
  }
  // Their console lines wait for the publication.
  EXPECT_EQ(out, "");
}

TEST_F(OutputStageTest, AnOutputThatCannotBeMadeStopsTheOthers) {
  write_file(dir.file("csv"), "a file where the folder would be");
  ask_for_files();
  std::string errors;
  console.capture_err = &errors;
  MadeOutputs outputs = make_outputs(console, settings, model(), started);
  EXPECT_TRUE(outputs.made.failed);
  ASSERT_EQ(outputs.made.files.size(), 1u);  // the report, made before
  EXPECT_EQ(errors.rfind("cairnlog: cannot write " + dir.file("csv") + ": ", 0), 0u) << errors;
}

}  // namespace
