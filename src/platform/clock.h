// Time sources: the local calendar time and a monotonic clock.
#pragma once

#include <ctime>
#include <string>

// Broken-down local time now (TZ applies).
std::tm local_time_now();

// Seconds since 1970 now, and the broken-down local time of such a time
// (its tm_gmtoff holds the offset from UTC then).
std::time_t time_now();
std::tm local_time_at(std::time_t when);

// A local time as ISO 8601 with its offset from UTC: 2026-12-21T14:25:48+01:00.
std::string iso8601_local(const std::tm& local);

// Seconds on a monotonic clock, for measuring elapsed time.
double monotonic_seconds();
