// A count of seconds as the runtime report words it: "12 seconds",
// "2.2 minutes", "1.1 hours" or "3.4 days".
#pragma once

#include <cstdint>
#include <string>

std::string duration_text(uint32_t seconds);
