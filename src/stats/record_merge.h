// Adding the counters of one record into another of the same key: what
// counting the second record's lines into the first would have given
// (counters wrap modulo 2^32, times widen).
#pragma once

#include "stats/stats_store.h"

void add_date_counts(DateStats& into, const DateStats& from);
// The daily counts are left to the caller (their slots are day numbers).
void add_area_counts(AreaStats& into, const AreaStats& from);
// The duplicate list is left to the caller (its tags are numbers of a pool).
void add_node_counts(NodeStats& into, const NodeStats& from);
