/*
 * Renders a hand-made report model to a page and checks it by searching the text: which sections
 * appear, in what order, and which areas the chart holds. The page is a string of its own, so a
 * test that changes the model has to render again.
 */
#include "html/html_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>

namespace {

// A model of a few rows and the records they view.
struct SmallModel {
  DateStats day;
  // A deque, since the rows keep pointers to its elements: adding at the end leaves them valid,
  // where a vector would move the areas as it grows.
  std::deque<AreaStats> areas;
  NodeStats node;
  ReportModel model;
};

// Made on the heap because the model points at the day, the areas and the node beside it; in a
// copy of the whole, the rows would still point into the first object.
std::unique_ptr<SmallModel> small_model() {
  auto small = std::make_unique<SmallModel>();
  ReportModel& model = small->model;
  model.built = true;
  model.selected = {true, true, true, true, true};
  model.run.system_address = "1:234/5";
  model.run.first_day = "1994-01-17";
  model.run.last_day = "1994-01-18";
  model.run.days = 2;
  std::snprintf(small->day.date, sizeof small->day.date, "1994-01-17");
  small->day.echo_in = 10;
  model.runtime.days = {&small->day};
  // Areas 0 to 24 carry their own number as echo_in, so the order by traffic is known beforehand:
  // AREA24 first, AREA0 last.
  for (int i = 0; i < 26; ++i) {
    AreaStats& area = small->areas.emplace_back();
    AreaRow row;
    row.stats = &area;
    if (i < 25) {
      area.tag = "AREA" + std::to_string(i);
      area.echo_in = static_cast<uint32_t>(i);
    } else {
      area.tag = "QUIET";
      area.echo_in = 99;  // a quiet area is never charted or listed, whatever its figures
      row.quiet = true;
    }
    model.traffic.rows.push_back(row);
  }
  small->node.address = "1:234/99";
  small->node.packet_bytes = 100;
  NodeRow node;
  node.stats = &small->node;
  node.listed = true;
  model.network.rows = {node};
  model.network.packet_bytes = 100;
  model.dupes.blocks = {{&small->node, {{"AREA3", 1}}}};
  model.dupes.total = 1;
  model.zero.tags = {"QUIET"};
  model.zero.area_count = 26;
  model.zero.areas_loaded = true;
  return small;
}

PageContext context() { return {"CAIRNLog v1.0", "", "1994-01-24T06:00:00+01:00", false}; }

// Not fatal when the text is missing: npos comes back, and as the largest size_t it also breaks
// the order checks on what follows.
size_t at(const std::string& page, const std::string& text) {
  size_t found = page.find(text);
  EXPECT_NE(found, std::string::npos) << "missing: " << text;
  return found;
}

TEST(HtmlPage, SectionsInTheirOrderAndOnlyTheSelectedReports) {
  std::unique_ptr<SmallModel> small = small_model();
  ReportModel& model = small->model;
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
  // AREA4 is the first past the twenty, so its next mention after the chart's start has to lie
  // behind the figure's end.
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
  // The temporary model lives until the end of this statement, which is long enough, as the page
  // holds its own text.
  std::string html = render_html_page(small_model()->model, context());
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
