// Adding the counters of one record into another of the same key: what
// counting the second record's lines into the first would have given
// (counters wrap modulo 2^32, times widen). The record added may be of
// another kind that has the same counters (a part's, log/part_tables.h).
#pragma once

#include "stats/stats_store.h"

void add_date_counts(DateStats& into, const DateStats& from);

// The daily counts are left to the caller (their slots are day numbers).
template <typename Area>
void add_area_counts(AreaStats& into, const Area& from) {
  into.echo_in += from.echo_in;
  into.echo_sent += from.echo_sent;
  into.echo_dupes += from.echo_dupes;
}

// The duplicate list is left to the caller (its tags are numbers of a pool).
template <typename Node>
void add_node_counts(NodeStats& into, const Node& from) {
  into.echo_in += from.echo_in;
  into.echo_sent += from.echo_sent;
  into.echo_dupes += from.echo_dupes;
  into.reserved_4 += from.reserved_4;
  into.reserved_5 += from.reserved_5;
  into.packet_bytes += from.packet_bytes;
  into.packet_count += from.packet_count;
  into.dest_bytes += from.dest_bytes;
  into.netmail_in += from.netmail_in;
  into.netmail_out += from.netmail_out;
}
