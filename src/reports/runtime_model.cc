/*
 * Sets the echomail the log shows as sent beside the amount the areas' link counts imply, both as
 * ratios to the period's inbound echomail. The period's sums come from the run model, which must
 * be built beforehand.
 */
#include "reports/runtime_model.h"

#include "base/shown_text.h"
#include "reports/table_order.h"

// The ratio of two counts, rounded to single precision as it is shown.
static float count_ratio(uint32_t numerator, uint32_t denominator) {
  // A period without inbound echomail gets the ratio 0 instead of a division by zero.
  if (denominator == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

RuntimeModel build_runtime_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings, Console& console) {
  RuntimeModel model;
  model.days = table_order(stats.dates);
  for (const auto& entry : stats.areas.entries) {
    const AreaStats& area = *entry;
    // An area with 10 inbound and 3 links adds 30; the sum wraps at 2^32.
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
