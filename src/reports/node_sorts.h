// The orders in which the network distribution and duplicate statistics
// reports list the NodeTable. Both reorder the table in place and mark its
// index stale.
#pragma once

#include "stats/stats_store.h"

// Key 'P', 'D', 'I', 'O' or 'N': descending by packet bytes, then (except
// for 'P') descending by duplicates, echomail in or echomail sent, or
// ascending by address. Key '0' (and any other) leaves the order of
// creation.
void sort_nodes_for_network(NodeTable& nodes, char key);

// Ascending by address text; with key 'C' then descending by duplicates.
void sort_nodes_for_dupes(NodeTable& nodes, char key);
