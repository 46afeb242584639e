/*
 * Reads the system's online processor count, taking 1 when the query fails.
 */
#include "platform/processors.h"

#include <unistd.h>

int online_processors() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : static_cast<int>(n);
}
