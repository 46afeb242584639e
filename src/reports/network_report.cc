// The network distribution report: one row per address with inbound
// traffic, its share of the traffic, and a totals row.
#include <string>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/node_sorts.h"
#include "reports/reports.h"
#include "run/run_state.h"

constexpr const char* kNetworkTitle = "Inbound Distribution Statistics";
constexpr const char* kContinuedSuffix = " (continued)";
constexpr size_t kAddressColumn = 16;

namespace {

struct NetworkTotals {
  uint32_t packet_bytes = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t netmail_in = 0;
};

}  // namespace

static NetworkTotals sum_nodes(const NodeTable& nodes) {
  NetworkTotals totals;
  for (const auto& node : nodes.entries) {
    totals.packet_bytes += node->packet_bytes;
    totals.echo_in += node->echo_in;
    totals.echo_sent += node->echo_sent;
    totals.echo_dupes += node->echo_dupes;
    totals.netmail_in += node->netmail_in;
  }
  return totals;
}

// The quotient of the exact counter values, times 100, held in single
// precision as the TRAFFIC column shows it.
static float percent_of(uint32_t part, uint32_t total) {
  return static_cast<float>(static_cast<double>(part) / static_cast<double>(total) * 100.0);
}

static float node_share(const NodeStats& node, const NetworkTotals& totals, char key) {
  float share = 0;
  if (totals.packet_bytes != 0) share = percent_of(node.packet_bytes, totals.packet_bytes);
  if (key == 'D' && totals.echo_dupes != 0) share = percent_of(node.echo_dupes, totals.echo_dupes);
  if (key == 'I' && totals.echo_in != 0) share = percent_of(node.echo_in, totals.echo_in);
  return share;
}

static bool has_traffic(const NodeStats& node) {
  return node.packet_bytes != 0 || node.echo_in != 0 || node.echo_sent != 0 ||
         node.echo_dupes != 0 || node.netmail_in != 0;
}

// The address, then a space and the filler up to the column width.
static void address_field(std::string& field, const std::string& address, char filler) {
  field = address;
  if (address.size() < kAddressColumn) {
    field += ' ';
    field.append(kAddressColumn - 1 - address.size(), filler);
  }
}

static void write_row(RunState& run, const char* name, uint32_t packet_bytes, uint32_t echo_in,
                      uint32_t echo_sent, uint32_t echo_dupes, uint32_t netmail_in, float share) {
  report_format(run, " %-16s %12u %8u ", name, packet_bytes, echo_in);
  if (run.settings.show_outbound) report_format(run, "%8u ", echo_sent);
  report_format(run, "%8u %8u %7.2f%%", echo_dupes, netmail_in, static_cast<double>(share));
  report_end_line(run);
}

void network_heading(RunState& run) {
  bool outbound = run.settings.show_outbound;
  report_end_line(run);
  report_end_line(run);
  report_title(run, run.report.report_title_text);
  report_period(run);
  report_end_line(run);
  report_format(run, " %-16s %12s %8s ", "NET ADDRESS", "PACKETS", "ECHO IN");
  if (outbound) report_format(run, "%8s ", "ECHO OUT");
  report_format(run, "%8s %8s %8s", "DUPES", "NET IN", "TRAFFIC");
  report_end_line(run);
  const char* rule8 = "========";
  report_format(run, " %-16s %12s %8s ", "================", "============", rule8);
  if (outbound) report_format(run, "%8s ", rule8);
  report_format(run, "%8s %8s %8s", rule8, rule8, rule8);
  report_end_line(run);
}

void network_report(RunState& run) {
  ReportWriter& report = run.report;
  const RunSettings& settings = run.settings;
  report.report_title_text = kNetworkTitle;
  report.part_lines = 0;
  network_heading(run);
  report.report_title_text += kContinuedSuffix;

  NodeTable& nodes = run.stats.nodes;
  NetworkTotals totals = sum_nodes(nodes);
  sort_nodes_for_network(nodes, settings.net_sort);

  std::string field;
  for (const auto& entry : nodes.entries) {
    const NodeStats& node = *entry;
    if (!has_traffic(node)) continue;
    float share = node_share(node, totals, settings.net_sort);
    address_field(field, node.address, settings.filler);
    if (settings.message_mode && report.part_lines > kPartLimit)
      report_part_break(run, network_heading);
    write_row(run, field.c_str(), node.packet_bytes, node.echo_in, node.echo_sent,
              node.echo_dupes, node.netmail_in, share);
    ++report.part_lines;
  }

  report_end_line(run);
  write_row(run, "TOTALS:", totals.packet_bytes, totals.echo_in, totals.echo_sent,
            totals.echo_dupes, totals.netmail_in, 100.0f);
  if (settings.message_mode) message_end_part(run);
}
