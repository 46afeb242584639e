/*
 * Inbound echomail decides alone when there is any; sent echomail and duplicates matter only when
 * it is zero.
 */
#include "reports/report_driver.h"

bool area_is_quiet(const AreaStats& area, uint32_t zero_threshold) {
  if (area.echo_in > zero_threshold) return false;
  if (area.echo_in != 0) return true;
  return area.echo_sent <= zero_threshold && area.echo_dupes <= zero_threshold;
}
