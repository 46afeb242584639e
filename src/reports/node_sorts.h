// The orders in which the network distribution and duplicate statistics
// reports list the addresses. Each reorders a list of the node table's
// records (see table_order), never the table itself.
#pragma once

#include <vector>

#include "stats/stats_store.h"

using NodeOrder = std::vector<const NodeStats*>;

// Key 'P', 'D', 'I', 'O' or 'N': descending by packet bytes, then (except
// for 'P') descending by duplicates, echomail in or echomail sent, or
// ascending by address. Key '0' (and any other) leaves the order given.
void sort_nodes_for_network(NodeOrder& nodes, char key);

// Ascending by address text; with key 'C' then descending by duplicates.
// Addresses equal in both keep the order given.
void sort_nodes_for_dupes(NodeOrder& nodes, char key);
