/*
 * Checks the text pieces that surround an echomail message: the network address, the control lines
 * ahead of the text, the closing lines after it, and the serial that goes into the message id.
 * Each function is called with plain values and its result compared with a literal, so the tests
 * share no state and need no order.
 */
#include "output/echomail.h"

#include <gtest/gtest.h>

// Zone, net, node and point may go up to 65535. An accepted address is shown in one normal form:
// 02:0280/464.0 loses its leading zeros and its zero point and becomes 2:280/464.
TEST(NetworkAddress, AcceptsZoneNetNodeAndPointOnly) {
  struct Case {
    const char* text;
    bool valid;
    const char* shown;
  } cases[] = {
      {"2:280/464", true, "2:280/464"},
      {"1:234/5.7", true, "1:234/5.7"},
      {"0:0/0", true, "0:0/0"},
      {"65535:65535/65535.65535", true, "65535:65535/65535.65535"},
      {"02:0280/464.0", true, "2:280/464"},
      {"65536:1/1", false, ""},
      {"1:234", false, ""},
      {"234/5", false, ""},
      {"1:234/5.", false, ""},
      {"1:234/5.7.1", false, ""},
      {"1:234/5@fidonet", false, ""},
      {" 1:234/5", false, ""},
      {"1:-234/5", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NetworkAddress a;
    ASSERT_EQ(parse_network_address(c.text, a), c.valid);
    if (c.valid) {
      EXPECT_EQ(network_address_text(a), c.shown);
    }
  }
}

TEST(EchomailLines, ControlLinesAndOffsets) {
  EXPECT_EQ(echomail_control_lines("2:280/464", 0x6b2936ec, "0000", ""),
            "\x01MSGID: 2:280/464 6b2936ec\r\x01PID: CAIRNLog 1\r\x01TZUTC: 0000\r");
  EXPECT_EQ(echomail_control_lines("1:2/3", 0x1f, "-0500", "UTF-8 4"),
            "\x01MSGID: 1:2/3 0000001f\r\x01PID: CAIRNLog 1\r\x01TZUTC: -0500\r\x01"
            "CHRS: UTF-8 4\r");
  // Minutes are kept for zones off the full hour: -12600 seconds is 3 h 30 min west, so -0330.
  struct Offset {
    long seconds;
    const char* text;
  } offsets[] = {{0, "0000"}, {3600, "0100"}, {-18000, "-0500"}, {19800, "0530"},
                 {-12600, "-0330"}, {45900, "1245"}};
  for (const Offset& o : offsets) EXPECT_EQ(utc_offset_text(o.seconds), o.text) << o.seconds;
}

TEST(EchomailLines, OriginLineKeepsSeventyNineCharacters) {
  EXPECT_EQ(echomail_closing_lines("CAIRNLog statistics", "2:280/464", false),
            "\r---\r * Origin: CAIRNLog statistics (2:280/464)\r");
  std::string long_text(100, 'x');
  std::string lines = echomail_closing_lines(long_text, "1:234/5.7", false);
  // Takes the origin line alone: five characters of "\r---\r" go in front and one "\r" at the end.
  // The 79 are 11 for " * Origin: ", 56 of text and 12 for the address.
  std::string origin = lines.substr(5, lines.size() - 6);
  EXPECT_EQ(origin.size(), 79u);
  EXPECT_EQ(origin.substr(origin.size() - 13), "x (1:234/5.7)");
  // In UTF-8 the cut falls before a character it would split.
  std::string wide = std::string(55, 'x') + "\xc3\xa9\xc3\xa9";
  // The address leaves 56 bytes for text. After 55 letters just one byte of the two-byte character
  // would fit, so it is dropped whole; without UTF-8 the cut is made at the byte.
  origin = echomail_closing_lines(wide, "2:280/464", true);
  EXPECT_EQ(origin, "\r---\r * Origin: " + std::string(55, 'x') + " (2:280/464)\r");
  origin = echomail_closing_lines(wide, "2:280/464", false);
  EXPECT_EQ(origin.size(), 5u + 79u + 1u);
}

TEST(EchomailSerials, AboveTheLastAndNeverBelowTheClock) {
  EXPECT_EQ(parse_last_serial("6b2936ef\n"), 0x6b2936efu);
  EXPECT_EQ(parse_last_serial(""), 0u);
  EXPECT_EQ(parse_last_serial("zz\n"), 0u);
  EXPECT_EQ(serial_file_text(0x1f), "0000001f\n");
  EXPECT_EQ(next_serial(0, 1000), 1000u);
  EXPECT_EQ(next_serial(1000, 1000), 1001u);
  EXPECT_EQ(next_serial(5000, 1000), 5001u);  // a clock set back
}
