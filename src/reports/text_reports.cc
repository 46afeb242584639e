/*
 * Renders the reports from a finished model. The heading is filled first, then the selected
 * reports run one after another on the same context, and the last message part is closed once at
 * the end. The trends report is switched by the run settings, the others by the model's selection.
 * The console notes take a separate path that needs no report context.
 */
#include "reports/text_reports.h"

#include "base/shown_text.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "reports/reports.h"
#include "reports/trends_report.h"

void write_text_reports(ReportContext& out, const ReportModel& model) {
  // The heading's texts are shown in the reports and message subjects only.
  RunHeading& heading = out.report.heading;
  heading.system_address = shown_text(model.run.system_address);
  heading.system_net = model.run.system_net;
  heading.system_node = model.run.system_node;
  heading.first_day = shown_text(model.run.first_day);
  heading.last_day = shown_text(model.run.last_day);

  const ReportSelection& selected = model.selected;
  if (selected.runtime) runtime_report(out, model.run, model.runtime);
  if (selected.network) network_report(out, model.network);
  if (selected.dupes) duplicate_report(out, model.dupes);
  if (selected.traffic) traffic_report(out, model.traffic);
  if (selected.zero) zero_traffic_report(out, model.zero);
  if (out.settings.trends) trends_report(out, model.trends, model.compare, model.last_days);
  // Closes the part the last report left open; it comes after all reports because they share the
  // writer.
  message_end_part(out);
}

void tell_report_notes(Console& console, const RunSettings& settings, const ReportModel& model) {
  if (model.selected.zero) zero_traffic_note(console, model.zero);
  if (settings.trends) trends_note(console, model.trends);
}
