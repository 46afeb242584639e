/*
 * Appends small fragments of table and section markup to a caller's string, in document order;
 * callers close the tables, regions and sections opened here.
 */
#include "html/page_parts.h"

#include "html/html_text.h"

// Digits stay ungrouped, since the sort script's parseFloat would stop at a separator.
void cell(std::string& out, uint64_t value) {
  out += "<td>";
  out += std::to_string(value);
  out += "</td>";
}

void text_cell(std::string& out, std::string_view text) {
  out += "<td class=\"text\">";
  append_escaped(out, text);
  out += "</td>";
}

void row_head(std::string& out, std::string_view text) {
  out += "<th scope=\"row\">";
  append_escaped(out, text);
  out += "</th>";
}

// Class num makes the script sort the column as numbers.
void column_head(std::string& out, std::string_view name, bool numeric) {
  out += numeric ? "<th scope=\"col\" class=\"num\">" : "<th scope=\"col\" class=\"text\">";
  out += name;
  out += "</th>";
}

void open_table(std::string& out, std::string_view label) {
  out += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"";
  out += label;
  out += "\"><table class=\"sortable\">\n";
}

void section_heading(std::string& out, std::string_view id, std::string_view title) {
  out += "<section aria-labelledby=\"";
  out += id;
  out += "-h\">\n<h2 id=\"";
  out += id;
  out += "-h\">";
  out += title;
  out += "</h2>\n";
}

