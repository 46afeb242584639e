/*
 * Makes the documents the settings ask for and collects them in MadeFiles, leaving their "writing"
 * lines and any text for standard output to be dealt with later. CSV and JSON files pass through
 * make_whole, while a document for "-" stays in memory. The first failure in make_data_outputs
 * stops the outputs after it, but entries already added to the list stay there.
 */
#include "run/data_outputs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "csv/csv_files.h"
#include "html/html_output.h"
#include "json/json_document.h"
#include "output/report_writer.h"
#include "base/text_format.h"
#include "platform/path.h"
#include "platform/whole_file.h"
#include "run/run_state.h"

static bool cannot_make(Console& console, const std::string& path, int error, MadeFiles& made) {
  // An error of 0 gives no reason, so EIO is reported in its place. The fixed false result lets
  // callers return this call directly.
  console_error(console, "cairnlog: cannot write %s: %s\n", path.c_str(),
                std::strerror(error != 0 ? error : EIO));
  made.failed = true;
  return false;
}

// A file made whole; its line is printed when it is published.
static bool make_whole(Console& console, const std::string& path, std::string_view text,
                       std::string line, MadeFiles& made) {
  MadeFile file;
  size_t place = console_place(console);
  int error = 0;
  if (!make_file_whole(path, text, file, error)) return cannot_make(console, path, error, made);
  // The temporary name is copied to discard_on_fatal here, before file is moved into the list
  // below.
  if (!file.temporary.empty()) console.discard_on_fatal.push_back(file.temporary);
  file.line = std::move(line);
  file.place = place;
  made.files.push_back(std::move(file));
  return true;
}

bool make_document(Console& console, const std::string& path, std::string text,
                   const char* name, MadeFiles& made) {
  // Nothing is written yet: the entry takes over the text and is marked as standard output.
  if (path == "-") {
    MadeFile file;
    file.kind = MadeKind::standard_output;
    file.text = std::move(text);
    file.title = name;
    file.place = console_place(console);
    made.files.push_back(std::move(file));
    return true;
  }
  return make_whole(console, path, text, format_text("writing %s to %s\n", name, path.c_str()),
                    made);
}

static bool make_json(RunState& run, MadeFiles& made) {
  const RunSettings& settings = run.settings;
  return make_document(run.console, settings.json_file,
                       json_document(run.model, settings, run.started), "JSON", made);
}

static bool make_csv(RunState& run, MadeFiles& made) {
  const std::string& dir = run.settings.csv_dir;
  std::string error;
  if (!ensure_directory(dir, error)) {
    console_error(run.console, "cairnlog: cannot write %s: %s\n", dir.c_str(), error.c_str());
    made.failed = true;
    return false;
  }
  std::string prefix = dir;
  // "out" becomes "out/", while "out/" stays as it is.
  if (!is_path_separator(prefix.back())) prefix += '/';
  std::string line = format_text("writing CSV files to %s\n", dir.c_str());
  for (const CsvFile& file : csv_files(run.model)) {
    if (!make_whole(run.console, prefix + file.name, file.text, line, made)) return false;
    // The first file's entry got its own copy of the line; clearing it here gives the whole set
    // one console line instead of one for each file.
    line.clear();
  }
  return true;
}

bool make_data_outputs(RunState& run, MadeFiles& made) {
  if (run.settings.write_csv && !make_csv(run, made)) return false;
  if (run.settings.write_json && !make_json(run, made)) return false;
  return make_html_output(run, made);
}
