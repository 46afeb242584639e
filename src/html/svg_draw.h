// The few SVG elements the page's charts are drawn with, in the drawing's
// own units (numbers with at most one decimal).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

void append_number(std::string& out, double value);

struct Attribute {
  const char* name;
  double value;
};

// "<tag class="cls" name="value" ..." without the closing bracket.
void open_element(std::string& out, const char* tag, const char* cls,
                  std::initializer_list<Attribute> attributes);
void append_rect(std::string& out, const char* cls, double x, double y, double w, double h);
// `text` is markup: escape what is not.
void append_text(std::string& out, const char* cls, double x, double y, std::string_view text);
void append_line(std::string& out, const char* cls, double x1, double y1, double x2, double y2);
