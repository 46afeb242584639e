/*
 * Renders one report model as JSON, CSV and HTML and checks the names in these outputs against the
 * shared figure lists, so that a list and an output can't drift apart. The helpers turn both sides
 * into vectors of names, compared as they stand where order is part of the output and sorted where
 * it isn't. The keys of the JSON document are then the measure for the schema file.
 */
#include "reports/figure_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "csv/csv_files.h"
#include "html/html_page.h"
#include "json/json_document.h"
#include "reports/report_stage.h"
#include "report_test_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// An ordered_json keeps its members in document order, so comparing the result with a list checks
// the order too. A null gives no names, so an object missing from the document shows up as a
// mismatch.
Names keys(const Json& object) {
  Names names;
  for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
  return names;
}

// The names follow the order data_figures returns; extra keys go to the end, where a node has its
// nested array.
template <typename Row, size_t N>
Names data_keys(const Figure<Row> (&list)[N], Names extra = {}) {
  Names names;
  for (const Figure<Row>* figure : data_figures(list)) names.emplace_back(figure->key);
  names.insert(names.end(), extra.begin(), extra.end());
  return names;
}

// Walks the whole list instead of data_figures and skips figures without a label. The result is
// sorted because page_headings and key_figure_labels sort as well.
template <typename Row, size_t N>
Names labels(const Figure<Row> (&list)[N], Names extra = {}) {
  Names names = extra;
  for (const Figure<Row>& figure : list)
    if (!figure.label.empty()) names.emplace_back(figure.label);
  std::sort(names.begin(), names.end());
  return names;
}

Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

Names csv_header(const std::vector<CsvFile>& files, const std::string& name) {
  for (const CsvFile& file : files)
    if (file.name == name) {
      Names columns;
      std::string line = file.text.substr(0, file.text.find("\r\n"));
      // Running up to and including the line's length keeps a last empty column: "a," gives "a"
      // and "". Quotes get no special treatment, so a column name must hold no comma.
      for (size_t at = 0; at <= line.size();) {
        size_t comma = std::min(line.find(',', at), line.size());
        columns.push_back(line.substr(at, comma - at));
        at = comma + 1;
      }
      return columns;
    }
  ADD_FAILURE() << "no " << name;
  return {};
}

// The column headings of the page's table with this label, in any order.
Names page_headings(const std::string& page, const std::string& table) {
  size_t at = page.find("aria-label=\"" + table + "\"");
  EXPECT_NE(at, std::string::npos) << table;
  // Searching from the label onwards picks this table's head and not that of an earlier table.
  size_t start = page.find("<thead>", at), end = page.find("</thead>", at);
  std::string head = page.substr(start, end - start);
  Names names;
  std::regex heading("<th scope=\"col\" class=\"[a-z]+\">([^<]*)</th>");
  for (auto it = std::sregex_iterator(head.begin(), head.end(), heading);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return sorted(names);
}

Names key_figure_labels(const std::string& page) {
  Names names;
  std::regex label("<span class=\"label\">([^<]*)</span>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), label);
       it != std::sregex_iterator(); ++it)
    if ((*it)[1] != "Days") names.push_back((*it)[1]);  // the period's length, not a day's figure
  return sorted(names);
}

struct FigureListsTest : ReportTest {};

TEST_F(FigureListsTest, EveryOutputNamesTheFiguresOfTheLists) {
  // One date, area, address and pair are enough for the [0] lookups below to find a row. The
  // pair's 2 dupes agree with the counts of its area and its address.
  add_date(run.stats, run.console, "1994-01-17");
  add_areas({{"AREA1", 5, 1, 2}});
  add_nodes(run.stats, run.console, {{"1:234/5", 100, 5, 1, 2, 1}});
  add_dupe_count(run.stats, 0, "AREA1", 2);
  RunSettings& settings = run.settings;
  settings.report_runtime = settings.report_network = settings.report_dupes = 1;
  settings.report_traffic = settings.report_zero = 1;
  settings.show_outbound = 1;  // the page's network table with every column
  run.model = build_report_model(run.console, run.stats, settings, run.areas_loaded);

  Json doc = Json::parse(json_document(run.model, settings, std::tm{}));
  EXPECT_EQ(keys(doc["days"][0]), data_keys(kDayFigures));
  EXPECT_EQ(keys(doc["nodes"][0]), data_keys(kNodeFigures, {"dupes"}));
  EXPECT_EQ(keys(doc["nodes"][0]["dupes"][0]), data_keys(kPairFigures));
  EXPECT_EQ(keys(doc["areas"][0]), data_keys(kAreaFigures));
  // The totals: every counter of a day, then the outbound the links imply.
  Names day_counts = data_keys(kDayFigures);
  std::erase(day_counts, "day");
  Names total_keys = keys(doc["totals"]);
  // The last key is taken off before the comparison, which ignores order: the totals may list the
  // counters differently from a day.
  ASSERT_EQ(total_keys.back(), "echo_sent_calc");
  total_keys.pop_back();
  EXPECT_EQ(sorted(total_keys), sorted(day_counts));

  // The CSV files hold the JSON rows' figures; days.csv in the same order.
  std::vector<CsvFile> files = csv_files(run.model);
  EXPECT_EQ(csv_header(files, "days.csv"), keys(doc["days"][0]));
  EXPECT_EQ(sorted(csv_header(files, "nodes.csv")), sorted(data_keys(kNodeFigures)));
  EXPECT_EQ(sorted(csv_header(files, "areas.csv")), sorted(data_keys(kAreaFigures)));
  // A flat row needs the address that the JSON gives by nesting the pair under its node.
  EXPECT_EQ(csv_header(files, "dupes.csv"), (Names{"address", "area", "count"}));

  // Every label of a list is on the page, and the page's figures are named by nothing else.
  std::string page = render_html_page(run.model, {"CAIRNLog", "", "", true});
  EXPECT_EQ(page_headings(page, "EchoMail traffic by area"), labels(kAreaFigures));
  EXPECT_EQ(page_headings(page, "Inbound distribution by address"), labels(kNodeFigures));
  // The pair list has no address label of its own, so that heading comes from the node list.
  EXPECT_EQ(page_headings(page, "Duplicates by address and area"),
            labels(kPairFigures, {std::string(figure_named(kNodeFigures, "address").label)}));
  EXPECT_EQ(key_figure_labels(page), labels(kDayFigures));

  // The schema describes those keys, each required, and the keys --compare
  // adds to the objects of addresses, areas and totals.
  Json schema = Json::parse(read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/doc/cairnlog.schema.json"));
  const Json& properties = schema["properties"];
  const Json& node = properties["nodes"]["items"];
  struct Described {
    const char* name;
    const Json& object;
    Names keys;
    bool compared;
  } described[] = {
      {"days", properties["days"]["items"], keys(doc["days"][0]), false},
      {"nodes", node, keys(doc["nodes"][0]), true},
      {"node dupes", node["properties"]["dupes"]["items"], keys(doc["nodes"][0]["dupes"][0]),
       false},
      {"areas", properties["areas"]["items"], keys(doc["areas"][0]), true},
      {"totals", properties["totals"], keys(doc["totals"]), true},
  };
  for (const Described& d : described) {
    SCOPED_TRACE(d.name);
    Names all = d.keys;
    // A run without a comparison has neither key, so the schema lists them in properties, after
    // the others, but not in required.
    if (d.compared) all.insert(all.end(), {"previous", "change_percent"});
    EXPECT_EQ(keys(d.object["properties"]), all);
    EXPECT_EQ(d.object["required"].get<Names>(), d.keys);
  }
}

}  // namespace
