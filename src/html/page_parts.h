// The pieces the page's sections are made of: cells, heads, a scrolling
// sortable table, a section with its heading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A count, and text from another system (escaped), as table cells.
void cell(std::string& out, uint64_t value);
void text_cell(std::string& out, std::string_view text);
// The head of a row (escaped) and of a column (the page's own text).
void row_head(std::string& out, std::string_view text);
void column_head(std::string& out, std::string_view name, bool numeric);
// Opens a table the script may sort, in a region that scrolls sideways,
// named by `label` (the page's own text).
void open_table(std::string& out, std::string_view label);
// Opens a section headed by `title`, its heading's id `id` followed by "-h".
void section_heading(std::string& out, std::string_view id, std::string_view title);
