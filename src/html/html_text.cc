/*
 * Turns raw bytes and counts into markup text by appending to a caller's string. append_escaped
 * first passes the whole input through valid_utf8, then walks the result one UTF-8 sequence at a
 * time, escaping or replacing as it goes; append_count groups the digits of a number. html_escaped
 * and count_text wrap the two for callers that want a new string.
 */
#include "html/html_text.h"

#include <cstdio>

#include "output/utf8_text.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Code points HTML does not allow in text although they are valid UTF-8:
// the C1 controls and the noncharacters.
bool disallowed(std::string_view sequence) {
  uint32_t cp = 0;
  auto byte = [&sequence](size_t i) { return static_cast<unsigned char>(sequence[i]); };
  if (sequence.size() == 2) cp = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
  if (sequence.size() == 3) cp = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  if (sequence.size() == 4)
    cp = (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 |
         (byte(3) & 0x3Fu);
  // Masking with 0xFFFE drops the lowest bit, so one test finds the last two code points of each
  // plane, such as U+FFFE and U+1FFFF.
  return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

}  // namespace

void append_escaped(std::string& out, std::string_view bytes) {
  const std::string text = valid_utf8(bytes);
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
          // Newline and carriage return are replaced too; tab alone passes.
          if ((c < 0x20 && c != '\t') || c == 0x7F)
            out += kReplacement;
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;  // a valid sequence's lead byte
    std::string_view sequence = std::string_view(text).substr(i, length);
    if (disallowed(sequence))
      out += kReplacement;
    else
      out += sequence;
    i += length;
  }
}

std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
  return out;
}

void append_count(std::string& out, uint64_t value) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  for (int i = 0; i < n; ++i) {
    // Counted from the right: with the 7 digits of 1234567 a gap falls before i = 1 and i = 4.
    if (i != 0 && (n - i) % 3 == 0) out += "\xE2\x80\xAF";  // narrow no-break space
    out += digits[i];
  }
}

std::string count_text(uint64_t value) {
  std::string text;
  append_count(text, value);
  return text;
}
