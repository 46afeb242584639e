/*
 * Builds and parses the plain text around an echomail part; no function here keeps state, so the
 * caller carries the last serial from one call to the next. The message writer reads that serial
 * from its file once, passes it through next_serial for each part and writes the last one back
 * when the series is finished. When a part ends, the control lines go before its text and the
 * closing lines after it.
 */
#include "output/echomail.h"

#include <algorithm>
#include <cstdio>

constexpr size_t kOriginLineLimit = 79;
constexpr const char* kOriginStart = " * Origin: ";

// Takes the leading digits off the view; on failure neither the view nor `out` has changed.
static bool read_number(std::string_view& text, uint16_t& out) {
  size_t n = 0;
  uint32_t value = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
    value = value * 10 + static_cast<uint32_t>(text[n] - '0');
    // Checked after each digit, so `value` is at most 655359 here and a long run of digits cannot
    // overflow it.
    if (value > 65535) return false;
    ++n;
  }
  if (n == 0) return false;
  out = static_cast<uint16_t>(value);
  text.remove_prefix(n);
  return true;
}

static bool take(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

bool parse_network_address(std::string_view text, NetworkAddress& out) {
  NetworkAddress a;
  if (!read_number(text, a.zone) || !take(text, ':') || !read_number(text, a.net) ||
      !take(text, '/') || !read_number(text, a.node))
    return false;
  // A '.' must be followed by a number: "2:5020/1." is refused, while "2:5020/1" keeps point 0.
  if (take(text, '.') && !read_number(text, a.point)) return false;
  if (!text.empty()) return false;
  out = a;
  return true;
}

std::string network_address_text(const NetworkAddress& a) {
  char text[32];
  if (a.point != 0)
    std::snprintf(text, sizeof text, "%u:%u/%u.%u", a.zone, a.net, a.node, a.point);
  else
    std::snprintf(text, sizeof text, "%u:%u/%u", a.zone, a.net, a.node);
  return text;
}

std::string utc_offset_text(long offset_seconds) {
  // Seconds short of a whole minute are dropped; -12600 gives -210 minutes, hence "-0330".
  long minutes = offset_seconds / 60;
  bool west = minutes < 0;
  if (west) minutes = -minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02ld%02ld", west ? "-" : "", minutes / 60, minutes % 60);
  return text;
}

bool has_high_bytes(std::string_view text) {
  // Plain char may be signed, so without the cast high bytes could compare as negative.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

std::string echomail_control_lines(std::string_view address, uint32_t serial,
                                   std::string_view tzutc, std::string_view charset) {
  char id[16];
  std::snprintf(id, sizeof id, "%08x", serial);
  std::string lines;
  lines.append("\x01" "MSGID: ").append(address).append(" ").append(id).append("\r");
  lines.append("\x01" "PID: CAIRNLog 1\r");
  lines.append("\x01" "TZUTC: ").append(tzutc).append("\r");
  if (!charset.empty()) lines.append("\x01" "CHRS: ").append(charset).append("\r");
  return lines;
}

std::string echomail_closing_lines(std::string_view origin_text, std::string_view address,
                                   bool utf8) {
  std::string tail = " (" + std::string(address) + ")";
  size_t fixed = std::char_traits<char>::length(kOriginStart) + tail.size();
  // With the address 2:5020/1042 the fixed text takes 11 + 14 bytes, leaving 54 for the origin
  // text.
  size_t room = fixed < kOriginLineLimit ? kOriginLineLimit - fixed : 0;
  std::string_view text = origin_text.substr(0, std::min(room, origin_text.size()));
  // In UTF-8 a cut never leaves the first bytes of a character without the rest.
  if (utf8 && text.size() < origin_text.size()) {
    // The byte at `end` is the first one cut off; while it is a continuation byte, the cut moves
    // back to its character's start.
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(origin_text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
  }
  std::string lines = "\r---\r";
  lines.append(kOriginStart).append(text).append(tail).append("\r");
  return lines;
}

uint32_t parse_last_serial(std::string_view content) {
  if (content.size() < 8) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < 8; ++i) {
    char c = content[i];
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      return 0;
    value = value * 16 + digit;
  }
  return value;
}

std::string serial_file_text(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x\n", serial);
  return text;
}

uint32_t next_serial(uint32_t last, std::time_t now) {
  uint32_t clock = now > 0 ? static_cast<uint32_t>(now) : 0;
  // Parts started within the same second still differ: with `last` and the clock both 1000, the
  // result is 1001.
  return std::max(clock, last + 1);
}
