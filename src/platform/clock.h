// Time sources: the local calendar time and a monotonic clock.
#pragma once

#include <ctime>

// Broken-down local time now (TZ applies).
std::tm local_time_now();

// Seconds on a monotonic clock, for measuring elapsed time.
double monotonic_seconds();
