/*
 * Sums one day's counters into another's and widens its span of times.
 */
#include "stats/record_merge.h"

#include <algorithm>

// The key, `id` and `key_normalised` of `into` stay as they are. A `from` without times still
// holds the starting values, which change nothing in a day begun from the same ones.
void add_date_counts(DateStats& into, const DateStats& from) {
  into.earliest_time = std::min(into.earliest_time, from.earliest_time);
  into.latest_time = std::max(into.latest_time, from.latest_time);
  into.echo_in += from.echo_in;
  into.echo_sent += from.echo_sent;
  into.echo_dupes += from.echo_dupes;
  into.bundle_bytes += from.bundle_bytes;
  into.bundle_count += from.bundle_count;
  into.packet_bytes += from.packet_bytes;
  into.packet_count += from.packet_count;
  into.run_seconds += from.run_seconds;
  into.run_count += from.run_count;
  into.netmail_in += from.netmail_in;
  into.netmail_out += from.netmail_out;
  into.toss_seconds += from.toss_seconds;
  into.scan_seconds += from.scan_seconds;
  into.toss_scan_seconds += from.toss_scan_seconds;
}
