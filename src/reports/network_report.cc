// The network distribution report: one row per address with inbound
// traffic, its share of the traffic, and a totals row.
#include <string>

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/top_rows.h"

constexpr const char* kNetworkTitle = "Inbound Distribution Statistics";
constexpr const char* kContinuedSuffix = " (continued)";
constexpr size_t kAddressColumn = 16;

// The address, then a space and the filler up to the column width.
static std::string address_field(const std::string& address, char filler) {
  std::string field = shown_text(address);
  // The space and the filler bring a shorter address to 16 characters: one of 8 gets the space and
  // 7 fillers, one of 15 the space alone. An address of 16 or more gets neither.
  if (address.size() < kAddressColumn) {
    field += ' ';
    field.append(kAddressColumn - 1 - address.size(), filler);
  }
  return field;
}

// Lays out address rows and the totals row alike. The widths must stay those of network_heading
// (16, 12, then 8 each); in the last column the percent sign is the eighth character.
static std::string format_row(const ReportContext& out, const char* name, uint32_t packet_bytes,
                              uint32_t echo_in, uint32_t echo_sent, uint32_t echo_dupes,
                              uint32_t netmail_in, float share) {
  std::string row = format_text(" %-16s %12u %8u ", name, packet_bytes, echo_in);
  if (out.settings.show_outbound) row += format_text("%8u ", echo_sent);
  row += format_text("%8u %8u %7.2f%%", echo_dupes, netmail_in, static_cast<double>(share));
  return row;
}

// Prints whatever title the writer holds at that moment, so a repeated heading can differ from the
// first. The outbound column hangs on the same setting as in format_row, which keeps headings
// above their figures.
void network_heading(ReportContext& out) {
  bool outbound = out.settings.show_outbound;
  report_end_line(out);
  report_end_line(out);
  report_title(out, out.report.report_title_text);
  report_period(out);
  report_end_line(out);
  report_format(out, " %-16s %12s %8s ", "NET ADDRESS", "PACKETS", "ECHO IN");
  if (outbound) report_format(out, "%8s ", "ECHO OUT");
  report_format(out, "%8s %8s %8s", "DUPES", "NET IN", "TRAFFIC");
  report_end_line(out);
  const char* rule8 = "========";
  report_format(out, " %-16s %12s %8s ", "================", "============", rule8);
  if (outbound) report_format(out, "%8s ", rule8);
  report_format(out, "%8s %8s %8s", rule8, rule8, rule8);
  report_end_line(out);
}

void network_report(ReportContext& out, const NetworkModel& model) {
  ReportWriter& report = out.report;
  const RunSettings& settings = out.settings;
  report.report_title_text = kNetworkTitle;
  report.part_lines = 0;
  network_heading(out);
  // Added only once the first heading is out, so that headings written through report_row carry
  // the suffix.
  report.report_title_text += kContinuedSuffix;

  uint32_t shown = 0;
  for (const NodeRow& row : model.rows) {
    if (!row.listed) continue;
    // The limit is tested against the rows already written, before this one is counted.
    if (!row_within_top(settings, shown)) break;
    ++shown;
    const NodeStats& node = *row.stats;
    std::string field = address_field(node.address, settings.filler);
    report_row(out,
               format_row(out, field.c_str(), node.packet_bytes, node.echo_in, node.echo_sent,
                          node.echo_dupes, node.netmail_in, row.share_percent),
               network_heading);
  }
  // Both counts take in listed rows only, so the difference cannot go below zero: 12 listed and 10
  // shown leave 2.
  if (shown < model.listed) report_row(out, more_not_shown(model.listed - shown), network_heading);

  report_end_line(out);
  // The totals cover every address, rows cut off by the limit included, so the share is a fixed
  // 100.
  report_text(out, format_row(out, "TOTALS:", model.packet_bytes, model.echo_in, model.echo_sent,
                              model.echo_dupes, model.netmail_in, 100.0f));
  report_end_line(out);
  if (settings.message_mode) message_end_part(out);
}
