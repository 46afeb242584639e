#include "html/html_page.h"

#include <gtest/gtest.h>

namespace {

PageData small_page() {
  PageData page;
  page.program = "CAIRNLog v1.0";
  page.system_address = "1:234/5";
  page.generated = "1994-01-24T06:00:00+01:00";
  page.period_first = "1994-01-17";
  page.period_last = "1994-01-18";
  page.figures.days = 2;
  page.days = {{"1994-01-17", 10, 1}, {"1994-01-18", 0, 0}};
  page.traffic_shown = page.network_shown = page.dupes_shown = page.zero_shown = true;
  for (int i = 0; i < 25; ++i)
    page.areas.push_back({"AREA" + std::to_string(i), static_cast<uint32_t>(i), 0, 0, 0, 0, 4.0,
                          false, false});
  page.nodes = {{"1:234/99", 100, 10, 0, 1, 0, 100.0, 100.0}};
  page.dupes = {{"1:234/99", "AREA3", 1}};
  page.zero_traffic = {"QUIET"};
  page.area_count = 26;
  return page;
}

size_t at(const std::string& page, const std::string& text) {
  size_t found = page.find(text);
  EXPECT_NE(found, std::string::npos) << "missing: " << text;
  return found;
}

TEST(HtmlPage, SectionsInTheirOrderAndOnlyTheSelectedReports) {
  PageData page = small_page();
  std::string html = render_html_page(page);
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

  page.network_shown = page.dupes_shown = false;
  page.unknown_areas = std::vector<std::string>{"NEWAREA"};
  html = render_html_page(page);
  EXPECT_EQ(html.find("id=\"network-h\""), std::string::npos);
  EXPECT_EQ(html.find("id=\"dupes-h\""), std::string::npos);
  EXPECT_GT(at(html, "<li>NEWAREA</li>"), at(html, "id=\"unknown-h\""));
}

TEST(HtmlPage, NeedsNothingOutsideItself) {
  std::string html = render_html_page(small_page());
  for (const char* outside : {"http:", "https:", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  at(html, "default-src 'none'");
}

}  // namespace
