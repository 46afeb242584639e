#include "reports/duration_text.h"

#include <cstdio>

std::string duration_text(uint32_t seconds) {
  // The thresholds compare the count as a signed number, so a count of 2^31
  // or more is shown in seconds.
  int32_t s = static_cast<int32_t>(seconds);
  float hours = 0.0f;
  float minutes = 0.0f;
  if (s > 3599) {
    hours = static_cast<float>(static_cast<double>(s) / 3600.0);
  } else if (s > 59) {
    minutes = static_cast<float>(static_cast<double>(s) / 60.0);
  }
  char text[64];
  if (hours > 0.0f) {
    if (hours > 24.0f) {
      float days = static_cast<float>(static_cast<double>(hours) / 24.0);
      std::snprintf(text, sizeof text, "%.1f days", static_cast<double>(days));
    } else {
      std::snprintf(text, sizeof text, "%.1f hours", static_cast<double>(hours));
    }
  } else if (minutes > 0.0f) {
    std::snprintf(text, sizeof text, "%.1f minutes", static_cast<double>(minutes));
  } else {
    std::snprintf(text, sizeof text, "%lu seconds", static_cast<unsigned long>(seconds));
  }
  return text;
}
