// The program's identity and the banner line that opens every run.
#pragma once

#include "base/console.h"

inline constexpr const char* kVersion = "CAIRNLog v1.0";
inline constexpr const char* kBuildDate = "Jan 17 1994";

void print_banner(Console& console);
