// Time sources: the local calendar time and a monotonic clock.
#pragma once

#include <ctime>

// Broken-down local time now (TZ applies).
std::tm local_time_now();

// Seconds since 1970 now, and the broken-down local time of such a time
// (its tm_gmtoff holds the offset from UTC then).
std::time_t time_now();
std::tm local_time_at(std::time_t when);

// Seconds on a monotonic clock, for measuring elapsed time.
double monotonic_seconds();
