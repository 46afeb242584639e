// The banner line that opens every run.
#pragma once

#include "base/console.h"
#include "base/version.h"

void print_banner(Console& console);
