// The share columns of the reports: the quotient of the exact counter
// values, times 100, held in single precision as the columns show it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline float percent_of(uint32_t part, uint32_t total) {
  return static_cast<float>(static_cast<double>(part) / static_cast<double>(total) * 100.0);
}

// A share with the two decimals the columns show.
inline std::string percent_text(float share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(share));
  return text;
}
