#include "run/data_outputs.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "csv/csv_files.h"
#include "html/html_output.h"
#include "json/json_document.h"
#include "output/report_writer.h"
#include "platform/path.h"
#include "platform/whole_file.h"
#include "run/run_state.h"

void early_json(Console& console, EarlyOptions& early, std::string_view value) {
  if (value.empty()) refuse_command_line(console, "cairnlog: option --json requires a value\n");
  if (value == "-") early.json_to_stdout = true;
}

void apply_json(RunState& run, std::string_view value) {
  run.settings.json_file = std::string(value);
  run.settings.write_json = 1;
}

void early_csv(Console& console, EarlyOptions&, std::string_view value) {
  if (value.empty()) refuse_command_line(console, "cairnlog: option --csv requires a value\n");
}

void apply_csv(RunState& run, std::string_view value) {
  run.settings.csv_dir = std::string(value);
  run.settings.write_csv = 1;
}

static bool parse_count(std::string_view value, uint32_t& count) {
  const char* end = value.data() + value.size();
  auto [p, ec] = std::from_chars(value.data(), end, count);
  return ec == std::errc() && p == end && count > 0;
}

void early_top(Console& console, EarlyOptions&, std::string_view value) {
  uint32_t count = 0;
  if (!parse_count(value, count))
    refuse_command_line(console, "cairnlog: invalid value for --top: %s\n",
                        std::string(value).c_str());
}

void apply_top(RunState& run, std::string_view value) {
  uint32_t count = 0;
  if (parse_count(value, count)) run.settings.top_rows = count;
}

bool data_outputs_requested(const RunState& run) {
  return run.settings.write_json || run.settings.write_csv || !run.settings.html_file.empty();
}

void check_data_outputs(RunState& run) {
  const RunSettings& s = run.settings;
  if (s.write_json && s.json_file == "-" && s.write_report_file &&
      s.report_file == kReportToStandardOutput)
    refuse_command_line(run.console, "cairnlog: -o- and --json - both write to standard output\n");
  if (s.html_file == "-" && s.write_report_file && s.report_file == kReportToStandardOutput)
    refuse_command_line(run.console, "cairnlog: -o- and --html - both write to standard output\n");
  if (s.html_file == "-" && s.write_json && s.json_file == "-")
    refuse_command_line(run.console,
                        "cairnlog: --json - and --html - both write to standard output\n");
}

bool write_document(Console& console, const std::string& path, std::string_view text,
                    const char* name, const char* file_name) {
  if (path == "-") {
    console_flush(console);
    if (write_standard_output(text)) return true;
    console_print(console, "error writing %s to standard output\n", name);
    return false;
  }
  console_info(console, "writing %s to %s\n", name, path.c_str());
  std::string error;
  if (replace_file_whole(path, text, error)) return true;
  console_print(console, "error writing %s %s: %s\n", file_name, path.c_str(), error.c_str());
  return false;
}

static bool write_json(RunState& run) {
  const RunSettings& settings = run.settings;
  std::string text = json_document(run.model, settings, run.started);
  return write_document(run.console, settings.json_file, text, "JSON", "JSON file");
}

static bool write_csv(RunState& run) {
  const std::string& dir = run.settings.csv_dir;
  console_info(run.console, "writing CSV files to %s\n", dir.c_str());
  std::string error;
  if (!ensure_directory(dir, error)) {
    console_print(run.console, "error writing CSV files to %s: %s\n", dir.c_str(), error.c_str());
    return false;
  }
  std::string prefix = dir;
  if (!is_path_separator(prefix.back())) prefix += '/';
  bool ok = true;
  for (const CsvFile& file : csv_files(run.model)) {
    std::string path = prefix + file.name;
    if (!replace_file_whole(path, file.text, error)) {
      console_print(run.console, "error writing CSV file %s: %s\n", path.c_str(), error.c_str());
      ok = false;
    }
  }
  return ok;
}

bool write_data_outputs(RunState& run) {
  bool ok = true;
  if (run.settings.write_csv && !write_csv(run)) ok = false;
  if (run.settings.write_json && !write_json(run)) ok = false;
  if (!write_html_output(run)) ok = false;
  return ok;
}
