/*
 * Sums the counters of every node first, then makes one row per node in the chosen order, because
 * each share divides by a finished total. Nodes without traffic get a row too, only marked as not
 * listed.
 */
#include "reports/network_model.h"

#include "reports/node_sorts.h"
#include "reports/percent.h"
#include "reports/table_order.h"

static float packet_byte_share(const NodeStats& node, const NetworkModel& totals) {
  return totals.packet_bytes == 0 ? 0 : percent_of(node.packet_bytes, totals.packet_bytes);
}

static float node_share(const NodeStats& node, const NetworkModel& totals, char key,
                        float byte_share) {
  // The share of packet bytes stands when the key's own total is zero, which also avoids a
  // division by zero. With key 'D', 5 of 20 duplicates give 25.
  float share = byte_share;
  if (key == 'D' && totals.echo_dupes != 0) share = percent_of(node.echo_dupes, totals.echo_dupes);
  if (key == 'I' && totals.echo_in != 0) share = percent_of(node.echo_in, totals.echo_in);
  return share;
}

// One non-zero counter is enough, so a node with echomail sent but no packet bytes is still
// listed.
static bool has_traffic(const NodeStats& node) {
  return node.packet_bytes != 0 || node.echo_in != 0 || node.echo_sent != 0 ||
         node.echo_dupes != 0 || node.netmail_in != 0;
}

NetworkModel build_network_model(const StatsStore& stats, const RunSettings& settings) {
  NetworkModel model;
  for (const auto& node : stats.nodes.entries) {
    model.packet_bytes += node->packet_bytes;
    model.echo_in += node->echo_in;
    model.echo_sent += node->echo_sent;
    model.echo_dupes += node->echo_dupes;
    model.netmail_in += node->netmail_in;
  }
  NodeOrder order = table_order(stats.nodes);
  sort_nodes_for_network(order, settings.net_sort);

  model.rows.reserve(order.size());
  for (const NodeStats* node : order) {
    NodeRow row;
    row.stats = node;
    row.byte_share_percent = packet_byte_share(*node, model);
    row.share_percent = node_share(*node, model, settings.net_sort, row.byte_share_percent);
    row.listed = has_traffic(*node);
    if (row.listed) ++model.listed;
    row.dupes = DupeAreaList(stats, node->dupe_list);
    model.rows.push_back(row);
  }
  return model;
}
