// The statistics page: one HTML5 document holding everything it shows
// (style, charts, the one optional script), so that it opens from a file.
#pragma once

#include <string>

#include "html/page_data.h"

std::string render_html_page(const PageData& page);
