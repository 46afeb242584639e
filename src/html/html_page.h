// The statistics page: one HTML5 document holding everything it shows
// (style, charts, the one optional script), so that it opens from a file.
#pragma once

#include <string>

#include "reports/report_model.h"

// What the page shows beside the reports' figures.
struct PageContext {
  std::string program;         // name and version
  std::string title;           // -t, may be empty
  std::string generated;       // local time, ISO 8601 with offset
  bool show_outbound = false;  // -w: the network table's echo out column
};

std::string render_html_page(const ReportModel& model, const PageContext& context);
