#include "platform/clock.h"

#include <time.h>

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
