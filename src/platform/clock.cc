/*
 * Reads the system's calendar and monotonic clocks and formats a local time with its UTC offset.
 */
#include "platform/clock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

std::tm local_time_now() { return local_time_at(time_now()); }

std::time_t time_now() { return std::time(nullptr); }

std::tm local_time_at(std::time_t when) {
  std::tm out{};
  localtime_r(&when, &out);
  return out;
}

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string iso8601_local(const std::tm& local) {
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  long offset = local.tm_gmtoff / 60;
  // The sign is taken before the division into hours, which would lose it for offsets under an
  // hour: -1800 seconds is -30 minutes and gives -00:30.
  char sign = offset < 0 ? '-' : '+';
  offset = std::labs(offset);
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, offset / 60, offset % 60);
  return std::string(text) + zone;
}
