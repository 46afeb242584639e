// What makes a message part fit for an echo area: the control lines that
// identify it, the tear and origin lines, and the serials that keep its
// message identifier unique across runs.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct NetworkAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
};

// zone:net/node or zone:net/node.point, decimal digits only, each number at
// most 65535; false for anything else.
bool parse_network_address(std::string_view text, NetworkAddress& out);
// The address as the control and origin lines show it; a point 0 is left out.
std::string network_address_text(const NetworkAddress& address);

// The local offset from UTC as the TZUTC line gives it: hhmm, with a '-'
// west of UTC.
std::string utc_offset_text(long offset_seconds);

// True when the text holds a byte of 128 or more.
bool has_high_bytes(std::string_view text);

// The control lines that open a part's text, each a byte 1, the line and a
// CR; the CHRS line only with `charset` not empty.
std::string echomail_control_lines(std::string_view address, uint32_t serial,
                                   std::string_view tzutc, std::string_view charset);

// The end of a part's text after its last line: an empty line, the tear
// line and the origin line, each closed by a CR. The origin text is cut so
// that the origin line keeps 79 characters (bytes; with `utf8`, never
// inside a character).
std::string echomail_closing_lines(std::string_view origin_text, std::string_view address,
                                   bool utf8);

constexpr const char* kSerialFileName = ".cairnlog-msgid";

// The last serial a file holds (8 hex digits and a line feed); 0 when it is
// missing or unreadable.
uint32_t parse_last_serial(std::string_view content);
std::string serial_file_text(uint32_t serial);
// The serial of a part started at `now`: never below the clock, always above
// the last one given out.
uint32_t next_serial(uint32_t last, std::time_t now);
