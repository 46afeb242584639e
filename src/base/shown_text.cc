#include "base/shown_text.h"

static bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The second byte of a C2 pair that encodes a C1 control character.
static bool is_c1_second(unsigned char c) { return c >= 0x80 && c <= 0x9f; }

std::string shown_text(std::string_view text) {
  std::string shown(text);
  for (size_t i = 0; i < shown.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(shown[i]);
    if (is_control(c)) {
      shown[i] = '?';
    } else if (c == 0xc2 && i + 1 < shown.size() &&
               is_c1_second(static_cast<unsigned char>(shown[i + 1]))) {
      shown[i] = '?';
      shown[++i] = '?';
    }
  }
  return shown;
}
