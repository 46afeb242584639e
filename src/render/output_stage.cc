/*
 * Renders the outputs of a run in a fixed order: text reports, CSV files, JSON document, page.
 * Each step adds to the one MadeFiles list in the result, and a step that fails ends the stage
 * early, with the list so far returned to the caller. The text step runs whatever the settings,
 * since it also closes the report and the message series.
 */
#include "render/output_stage.h"

#include <string>

#include "base/text_format.h"
#include "csv/csv_files.h"
#include "html/html_page.h"
#include "json/json_document.h"
#include "output/report_writer.h"
#include "platform/clock.h"
#include "platform/made_documents.h"
#include "platform/path.h"
#include "platform/whole_file.h"
#include "reports/text_reports.h"
#include "base/version.h"

// The report file and the message series.
static void make_text(Console& console, const RunSettings& settings, const ReportModel& model,
                      MadeOutputs& outputs) {
  ReportWriter report;
  MessageWriter messages;
  ReportContext out{console, settings, report, messages};
  bool write_text = settings.write_report_file || settings.message_mode;
  // A built model with no text asked for still gets its notes told on the console; a model not
  // built gets neither.
  if (model.built && write_text)
    write_text_reports(out, model);
  else if (model.built)
    tell_report_notes(console, settings, model);
  message_finish_series(out, outputs.made);
  // This flag by itself does not stop the later outputs: make_outputs tests only `made.failed`.
  if (!close_report_file(out, outputs.made)) outputs.report_write_failed = true;
  outputs.message_folder = messages.folder;
}

static bool make_csv(Console& console, const std::string& dir, const ReportModel& model,
                     MadeFiles& made) {
  std::string error;
  if (!ensure_directory(dir, error)) {
    console_error(console, "cairnlog: cannot write %s: %s\n", dir.c_str(), error.c_str());
    // No file has been tried yet at this point, so the failure is recorded here for the caller to
    // see.
    made.failed = true;
    return false;
  }
  std::string prefix = dir;
  if (!is_path_separator(prefix.back())) prefix += '/';
  std::string line = format_text("writing CSV files to %s\n", dir.c_str());
  for (const CsvFile& file : csv_files(model)) {
    if (!make_whole_file(console, prefix + file.name, file.text, line, made)) return false;
    // Only the first file is given the line about the folder; those after it pass an empty one.
    line.clear();
  }
  return true;
}

static bool make_page(Console& console, const RunSettings& settings, const ReportModel& model,
                      const std::tm& started, MadeFiles& made) {
  PageContext context;
  context.program = kVersion;
  context.title = settings.title;
  context.generated = iso8601_local(started);
  context.show_outbound = settings.show_outbound != 0;
  return make_document(console, settings.html_file, render_html_page(model, context),
                       "HTML page", made);
}

MadeOutputs make_outputs(Console& console, const RunSettings& settings, const ReportModel& model,
                         const std::tm& started) {
  MadeOutputs outputs;
  MadeFiles& made = outputs.made;
  make_text(console, settings, model, outputs);
  // Once one output could not be made, no other is: nothing is published.
  if (made.failed) return outputs;
  if (settings.write_csv && !make_csv(console, settings.csv_dir, model, made)) return outputs;
  if (settings.write_json &&
      !make_document(console, settings.json_file, json_document(model, settings, started), "JSON",
                     made))
    return outputs;
  // The page is last, so its result has nothing further to stop and is not tested.
  if (!settings.html_file.empty()) make_page(console, settings, model, started, made);
  return outputs;
}
