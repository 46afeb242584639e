// The runtime statistics report: the period's totals as labelled figures.
#include <cstdio>

#include "base/shown_text.h"
#include "output/report_writer.h"
#include "reports/duration_text.h"
#include "reports/reports.h"

// Labels are right-aligned in 39 columns, so the values of all figure lines start in the same
// column. The cast makes the argument match %lu whatever the width of unsigned long.
static void count_line(ReportContext& out, const char* label, uint32_t value) {
  report_format(out, "%39s %lu", label, static_cast<unsigned long>(value));
  report_end_line(out);
}

// The inbound side is fixed at 1 and the outbound side gets one decimal: a ratio of 2.5 prints as
// "1:2.5", and a period without inbound as "1:0.0".
static void ratio_line(ReportContext& out, const char* label, float ratio) {
  report_format(out, "%39s 1:%.1f", label, static_cast<double>(ratio));
  report_end_line(out);
}

// Leaves the line open after the label. report_duration adds the time and ends the line, so ending
// it here as well would put an empty line after each duration.
static void duration_line(ReportContext& out, const char* label, uint32_t seconds) {
  report_format(out, "%39s ", label);
  report_duration(out, seconds);
}

// Ends the line itself, so callers write what belongs in front of the duration first and nothing
// after it.
void report_duration(ReportContext& out, uint32_t seconds) {
  report_text(out, duration_text(seconds));
  report_end_line(out);
}

void runtime_report(ReportContext& out, const RunModel& run, const RuntimeModel& model) {
  ReportWriter& report = out.report;
  report.report_title_text = "Runtime Statistics";
  const DateStats& sums = run.totals;

  report_end_line(out);
  report_title(out, report.report_title_text);
  report_end_line(out);
  // The strings shown_text returns are temporaries that live until the call is finished, which
  // keeps the c_str() pointers valid while the line is formatted.
  report_format(out, "%39s %s to %s", "Period:", shown_text(run.first_day).c_str(),
                shown_text(run.last_day).c_str());
  report_end_line(out);
  report_format(out, "%39s %lu bytes  (%lu bundles)", "Inbound compressed mail:",
                static_cast<unsigned long>(sums.bundle_bytes),
                static_cast<unsigned long>(sums.bundle_count));
  report_end_line(out);
  report_format(out, "%39s %lu bytes  (%lu packets)", "Inbound packets:",
                static_cast<unsigned long>(sums.packet_bytes),
                static_cast<unsigned long>(sums.packet_count));
  report_end_line(out);
  count_line(out, "Inbound echomail:", sums.echo_in);
  count_line(out, "Outbound echomail [log]:", sums.echo_sent);
  ratio_line(out, "Inbound:Outbound ratio [log]:", model.log_ratio);
  // An implied outbound count of 0, as when no area has links, drops both [calc] lines, while the
  // [log] lines are printed in any case.
  if (model.calc_outbound != 0) {
    count_line(out, "Outbound echomail [calc]:", model.calc_outbound);
    ratio_line(out, "Inbound:Outbound ratio [calc]:", model.calc_ratio);
  }
  count_line(out, "Duplicate echomail:", sums.echo_dupes);
  count_line(out, "Inbound netmail:", sums.netmail_in);
  count_line(out, "Outbound netmail:", sums.netmail_out);
  count_line(out, "Number of runs:", sums.run_count);
  duration_line(out, "Total processing time:", sums.run_seconds);
  duration_line(out, "Toss-only time:", sums.toss_seconds);
  duration_line(out, "Scan-only time:", sums.scan_seconds);
  duration_line(out, "Toss-Scan time:", sums.toss_scan_seconds);
}
