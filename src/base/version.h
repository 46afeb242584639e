// The program's name and version, as the banner, --version and the page
// give them.
#pragma once

inline constexpr const char* kVersion = "CAIRNLog v1.0";
inline constexpr const char* kBuildDate = "Jan 17 1994";
