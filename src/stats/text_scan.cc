/*
 * Scans literals, 16-bit numbers and addresses by moving a cursor through the text; a literal that
 * fails leaves it after the part that matched.
 */
#include "stats/text_scan.h"

bool scan_text_slowly(ScanCursor& c, std::string_view literal) {
  for (char ch : literal) {
    if (ch == ' ') {
      scan_space(c);
    } else if (!scan_char(c, ch)) {
      return false;
    }
  }
  return true;
}

bool scan_int16(ScanCursor& c, int16_t& value) {
  uint32_t v = 0;
  if (!scan_unsigned(c, v)) return false;
  // Keeps the low 16 bits, so 40000 becomes -25536.
  value = static_cast<int16_t>(static_cast<uint16_t>(v));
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
  // Negation wraps modulo 2^32: "-1" gives 4294967295.
  return negative ? 0u - v : v;
}

int scan_address_numbers(std::string_view text, int16_t& zone, int16_t& net, int16_t& node) {
  zone = net = node = 0;
  ScanCursor c = scan_cursor(text);
  if (!scan_int16(c, zone)) return 0;
  // "2:250" gives 2, with node left at 0.
  if (!scan_char(c, ':') || !scan_int16(c, net)) return 1;
  if (!scan_char(c, '/') || !scan_int16(c, node)) return 2;
  return 3;
}
