#include "stats/text_scan.h"

void scan_space(ScanCursor& c) {
  while (c.p < c.end && is_white(static_cast<unsigned char>(*c.p))) ++c.p;
}

bool scan_char(ScanCursor& c, char literal) {
  if (c.p < c.end && *c.p == literal) {
    ++c.p;
    return true;
  }
  return false;
}

bool scan_text(ScanCursor& c, std::string_view literal) {
  for (char ch : literal) {
    if (ch == ' ') {
      scan_space(c);
    } else if (!scan_char(c, ch)) {
      return false;
    }
  }
  return true;
}

bool scan_unsigned(ScanCursor& c, uint32_t& value) {
  ScanCursor at = c;
  scan_space(at);
  bool negative = false;
  if (at.p < at.end && (*at.p == '+' || *at.p == '-')) {
    negative = *at.p == '-';
    ++at.p;
  }
  if (at.p >= at.end || *at.p < '0' || *at.p > '9') return false;
  uint32_t v = 0;
  while (at.p < at.end && *at.p >= '0' && *at.p <= '9') {
    v = v * 10u + static_cast<uint32_t>(*at.p - '0');
    ++at.p;
  }
  value = negative ? 0u - v : v;
  c = at;
  return true;
}

bool scan_int16(ScanCursor& c, int16_t& value) {
  uint32_t v = 0;
  if (!scan_unsigned(c, v)) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(v));
  return true;
}

bool scan_word(ScanCursor& c, std::string_view& word) {
  scan_space(c);
  const char* start = c.p;
  while (c.p < c.end && !is_white(static_cast<unsigned char>(*c.p))) ++c.p;
  if (c.p == start) return false;
  word = std::string_view(start, static_cast<size_t>(c.p - start));
  return true;
}

uint32_t read_signed_decimal(ScanCursor& c) {
  scan_space(c);
  bool negative = false;
  if (c.p < c.end && (*c.p == '+' || *c.p == '-')) {
    negative = *c.p == '-';
    ++c.p;
  }
  uint32_t v = 0;
  while (c.p < c.end && *c.p >= '0' && *c.p <= '9') {
    v = v * 10u + static_cast<uint32_t>(*c.p - '0');
    ++c.p;
  }
  return negative ? 0u - v : v;
}

int scan_address_numbers(std::string_view text, int16_t& zone, int16_t& net, int16_t& node) {
  zone = net = node = 0;
  ScanCursor c = scan_cursor(text);
  if (!scan_int16(c, zone)) return 0;
  if (!scan_char(c, ':') || !scan_int16(c, net)) return 1;
  if (!scan_char(c, '/') || !scan_int16(c, node)) return 2;
  return 3;
}
