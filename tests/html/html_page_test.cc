#include "html/html_page.h"

#include <gtest/gtest.h>

namespace {

ReportModel small_model() {
  ReportModel model;
  model.built = true;
  model.selected = {true, true, true, true, true};
  model.run.system_address = "1:234/5";
  model.run.first_day = "1994-01-17";
  model.run.last_day = "1994-01-18";
  model.run.days = 2;
  DayRow day;
  day.day = "1994-01-17";
  day.echo_in = 10;
  model.runtime.days = {day};
  for (int i = 0; i < 25; ++i) {
    AreaRow row;
    row.tag = "AREA" + std::to_string(i);
    row.total = static_cast<uint32_t>(i);
    model.traffic.rows.push_back(row);
  }
  AreaRow quiet;
  quiet.tag = "QUIET";
  quiet.total = 99;  // a quiet area is never charted or listed, whatever its figures
  quiet.quiet = true;
  model.traffic.rows.push_back(quiet);
  NodeRow node;
  node.address = "1:234/99";
  node.packet_bytes = 100;
  node.listed = true;
  model.network.rows = {node};
  model.network.packet_bytes = 100;
  model.dupes.blocks = {{"1:234/99", {{"AREA3", 1}}}};
  model.dupes.total = 1;
  model.zero.tags = {"QUIET"};
  model.zero.area_count = 26;
  model.zero.areas_loaded = true;
  return model;
}

PageContext context() { return {"CAIRNLog v1.0", "", "1994-01-24T06:00:00+01:00", false}; }

size_t at(const std::string& page, const std::string& text) {
  size_t found = page.find(text);
  EXPECT_NE(found, std::string::npos) << "missing: " << text;
  return found;
}

TEST(HtmlPage, SectionsInTheirOrderAndOnlyTheSelectedReports) {
  ReportModel model = small_model();
  std::string html = render_html_page(model, context());
  const char* order[] = {"<h1>",         "id=\"figures-h\"", "id=\"daily-h\"",
                         "id=\"top-h\"", "id=\"traffic-h\"", "id=\"network-h\"",
                         "id=\"dupes-h\"", "id=\"zero-h\"",   "</html>"};
  size_t last = 0;
  for (const char* text : order) {
    size_t found = at(html, text);
    EXPECT_GT(found, last) << text;
    last = found;
  }
  EXPECT_EQ(html.find("id=\"unknown-h\""), std::string::npos);  // no areas file read

  // The busiest twenty, busiest first: AREA24 down to AREA5.
  size_t chart = at(html, "id=\"top-chart\"");
  size_t chart_end = html.find("</figure>", chart);
  EXPECT_LT(html.find(">AREA24<", chart), html.find(">AREA5<", chart));
  EXPECT_LT(html.find(">AREA5<", chart), chart_end);
  EXPECT_GT(html.find(">AREA4<", chart), chart_end);
  EXPECT_EQ(html.find("<th scope=\"row\">QUIET</th>"), std::string::npos);

  model.selected.network = model.selected.dupes = false;
  model.run.areas_loaded = true;
  model.run.unknown_areas = {"NEWAREA"};
  html = render_html_page(model, context());
  EXPECT_EQ(html.find("id=\"network-h\""), std::string::npos);
  EXPECT_EQ(html.find("id=\"dupes-h\""), std::string::npos);
  EXPECT_GT(at(html, "<li>NEWAREA</li>"), at(html, "id=\"unknown-h\""));
}

TEST(HtmlPage, NeedsNothingOutsideItself) {
  std::string html = render_html_page(small_model(), context());
  for (const char* outside : {"http:", "https:", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  at(html, "default-src 'none'");
}

TEST(HtmlPage, SaysSoWithoutLogData) {
  ReportModel model;  // not built: the run found no log data
  model.selected = {true, true, true, true, true};
  std::string html = render_html_page(model, context());
  at(html, "<p>No log data found.</p>");
  EXPECT_EQ(html.find("<section"), std::string::npos);
}

}  // namespace
