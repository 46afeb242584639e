/*
 * Writes single SVG elements onto a caller's string; the shapes share open_element for their start
 * tag and close it themselves.
 */
#include "html/svg_draw.h"

#include <cstdio>

// Rounds to one decimal and drops a trailing ".0" to keep the drawing short: 960 gives "960",
// 28.66 gives "28.7".
void append_number(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string_view s = text;
  if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.remove_suffix(2);
  out += s;
}

// Class and attribute names are copied without escaping, so they must hold no quotes or markup.
void open_element(std::string& out, const char* tag, const char* cls,
                  std::initializer_list<Attribute> attributes) {
  out += '<';
  out += tag;
  out += " class=\"";
  out += cls;
  out += '"';
  for (const Attribute& attribute : attributes) {
    out += ' ';
    out += attribute.name;
    out += "=\"";
    append_number(out, attribute.value);
    out += '"';
  }
}

void append_rect(std::string& out, const char* cls, double x, double y, double w, double h) {
  open_element(out, "rect", cls, {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
  out += "/>";
}

void append_text(std::string& out, const char* cls, double x, double y, std::string_view text) {
  open_element(out, "text", cls, {{"x", x}, {"y", y}});
  out += '>';
  out += text;
  out += "</text>";
}

void append_line(std::string& out, const char* cls, double x1, double y1, double x2, double y2) {
  open_element(out, "line", cls, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
  out += "/>";
}

