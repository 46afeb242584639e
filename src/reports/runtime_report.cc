#include <cstdio>

#include "output/report_writer.h"
#include "reports/reports.h"
#include "run/run_state.h"

// The period's counters, each summed over the days modulo 2^32.
struct PeriodSums {
  uint32_t bundle_bytes = 0;
  uint32_t bundle_count = 0;
  uint32_t packet_bytes = 0;
  uint32_t packet_count = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t run_seconds = 0;
  uint32_t run_count = 0;
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  uint32_t toss_seconds = 0;
  uint32_t scan_seconds = 0;
  uint32_t toss_scan_seconds = 0;
};

static PeriodSums sum_period(const DateTable& dates) {
  PeriodSums s;
  for (int i = 0; i < dates.count(); ++i) {
    const DateStats& d = dates.at(i);
    s.bundle_bytes += d.bundle_bytes;
    s.bundle_count += d.bundle_count;
    s.packet_bytes += d.packet_bytes;
    s.packet_count += d.packet_count;
    s.echo_in += d.echo_in;
    s.echo_sent += d.echo_sent;
    s.echo_dupes += d.echo_dupes;
    s.run_seconds += d.run_seconds;
    s.run_count += d.run_count;
    s.netmail_in += d.netmail_in;
    s.netmail_out += d.netmail_out;
    s.toss_seconds += d.toss_seconds;
    s.scan_seconds += d.scan_seconds;
    s.toss_scan_seconds += d.toss_scan_seconds;
  }
  return s;
}

// The ratio of two counts, rounded to single precision as it is shown.
static float count_ratio(uint32_t numerator, uint32_t denominator) {
  if (denominator == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

static void count_line(RunState& run, const char* label, uint32_t value) {
  report_format(run, "%39s %lu", label, static_cast<unsigned long>(value));
  report_end_line(run);
}

static void ratio_line(RunState& run, const char* label, float ratio) {
  report_format(run, "%39s 1:%.1f", label, static_cast<double>(ratio));
  report_end_line(run);
}

static void duration_line(RunState& run, const char* label, uint32_t seconds) {
  report_format(run, "%39s ", label);
  report_duration(run, seconds);
}

void report_duration(RunState& run, uint32_t seconds) {
  // The thresholds compare the count as a signed number, so a count of 2^31
  // or more is shown in seconds.
  int32_t s = static_cast<int32_t>(seconds);
  float hours = 0.0f;
  float minutes = 0.0f;
  if (s > 3599) {
    hours = static_cast<float>(static_cast<double>(s) / 3600.0);
  } else if (s > 59) {
    minutes = static_cast<float>(static_cast<double>(s) / 60.0);
  }
  char text[64];
  if (hours > 0.0f) {
    if (hours > 24.0f) {
      float days = static_cast<float>(static_cast<double>(hours) / 24.0);
      std::snprintf(text, sizeof text, "%.1f days", static_cast<double>(days));
    } else {
      std::snprintf(text, sizeof text, "%.1f hours", static_cast<double>(hours));
    }
  } else if (minutes > 0.0f) {
    std::snprintf(text, sizeof text, "%.1f minutes", static_cast<double>(minutes));
  } else {
    std::snprintf(text, sizeof text, "%lu seconds", static_cast<unsigned long>(seconds));
  }
  report_text(run, text);
  report_end_line(run);
}

void runtime_report(RunState& run) {
  ReportWriter& report = run.report;
  report.report_title_text = "Runtime Statistics";

  const DateTable& dates = run.stats.dates;
  PeriodSums sums = sum_period(dates);

  // Outbound traffic as the links imply it: every inbound message goes out
  // once per link.
  uint32_t calc_outbound = 0;
  const AreaTable& areas = run.stats.areas;
  for (int i = 0; i < areas.count(); ++i) {
    const AreaStats& area = areas.at(i);
    if (area.echo_in != 0) calc_outbound += area.echo_in * static_cast<uint32_t>(area.link_count);
    if (run.settings.debug_level > 1)
      console_print(run.console, "%s in:%lu dist:%u\n", area.tag.c_str(),
                    static_cast<unsigned long>(area.echo_in),
                    static_cast<unsigned>(area.link_count));
  }

  float log_ratio = count_ratio(sums.echo_sent, sums.echo_in);
  float calc_ratio = count_ratio(calc_outbound, sums.echo_in);

  report_end_line(run);
  report_title(run, report.report_title_text);
  report_end_line(run);
  report_format(run, "%39s %s to %s", "Period:", dates.at(0).date,
                dates.at(dates.count() - 1).date);
  report_end_line(run);
  report_format(run, "%39s %lu bytes  (%lu bundles)", "Inbound compressed mail:",
                static_cast<unsigned long>(sums.bundle_bytes),
                static_cast<unsigned long>(sums.bundle_count));
  report_end_line(run);
  report_format(run, "%39s %lu bytes  (%lu packets)", "Inbound packets:",
                static_cast<unsigned long>(sums.packet_bytes),
                static_cast<unsigned long>(sums.packet_count));
  report_end_line(run);
  count_line(run, "Inbound echomail:", sums.echo_in);
  count_line(run, "Outbound echomail [log]:", sums.echo_sent);
  ratio_line(run, "Inbound:Outbound ratio [log]:", log_ratio);
  if (calc_outbound != 0) {
    count_line(run, "Outbound echomail [calc]:", calc_outbound);
    ratio_line(run, "Inbound:Outbound ratio [calc]:", calc_ratio);
  }
  count_line(run, "Duplicate echomail:", sums.echo_dupes);
  count_line(run, "Inbound netmail:", sums.netmail_in);
  count_line(run, "Outbound netmail:", sums.netmail_out);
  count_line(run, "Number of runs:", sums.run_count);
  duration_line(run, "Total processing time:", sums.run_seconds);
  duration_line(run, "Toss-only time:", sums.toss_seconds);
  duration_line(run, "Scan-only time:", sums.scan_seconds);
  duration_line(run, "Toss-Scan time:", sums.toss_scan_seconds);
}
