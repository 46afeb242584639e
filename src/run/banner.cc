/*
 * Prints the version and build date, then a blank line.
 */
#include "run/banner.h"

void print_banner(Console& console) {
  console_print(console, "%s of %s -- statistics for CAIRN echomail processor logs\n\n",
                kVersion, kBuildDate);
}
