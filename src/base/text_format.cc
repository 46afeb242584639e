/*
 * Formats into a 512-byte stack buffer first and allocates a larger string only when the reported
 * length does not fit. A formatting error gives an empty string.
 */
#include "base/text_format.h"

#include <cstdio>

std::string vformat_text(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // A va_list can be walked only once, so the first try uses a copy and leaves `args` for the
  // second.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_text(format, args);
  va_end(args);
  return text;
}
