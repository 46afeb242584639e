#include "reports/runtime_model.h"

#include "base/shown_text.h"

// The ratio of two counts, rounded to single precision as it is shown.
static float count_ratio(uint32_t numerator, uint32_t denominator) {
  if (denominator == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

RuntimeModel build_runtime_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings, Console& console) {
  RuntimeModel model;
  for (const auto& entry : stats.dates.entries) {
    const DateStats& d = *entry;
    DayRow row;
    row.day = d.date;
    row.runs = d.run_count;
    row.run_seconds = d.run_seconds;
    row.echo_in = d.echo_in;
    row.echo_sent = d.echo_sent;
    row.echo_dupes = d.echo_dupes;
    row.packets = d.packet_count;
    row.packet_bytes = d.packet_bytes;
    row.bundles = d.bundle_count;
    row.bundle_bytes = d.bundle_bytes;
    row.netmail_in = d.netmail_in;
    row.netmail_out = d.netmail_out;
    row.toss_seconds = d.toss_seconds;
    row.scan_seconds = d.scan_seconds;
    row.toss_scan_seconds = d.toss_scan_seconds;
    row.earliest_time = d.earliest_time;
    row.latest_time = d.latest_time;
    model.days.push_back(std::move(row));
  }
  for (const auto& entry : stats.areas.entries) {
    const AreaStats& area = *entry;
    if (area.echo_in != 0)
      model.calc_outbound += area.echo_in * static_cast<uint32_t>(area.link_count);
    if (settings.debug_level > 1)
      console_print(console, "%s in:%lu dist:%u\n", shown_text(area.tag).c_str(),
                    static_cast<unsigned long>(area.echo_in),
                    static_cast<unsigned>(area.link_count));
  }
  model.log_ratio = count_ratio(run.totals.echo_sent, run.totals.echo_in);
  model.calc_ratio = count_ratio(model.calc_outbound, run.totals.echo_in);
  return model;
}
