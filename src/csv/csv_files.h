// The CSV files of a run, rendered from the report model: a header row with
// the JSON document's key names, then one record per row, RFC 4180 quoting,
// CR LF record ends, UTF-8; text cells cannot run as formulas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/report_model.h"

// The files of the CSV folder, in the order csv_files gives them.
inline constexpr std::string_view kCsvFileNames[] = {
    "days.csv",        "nodes.csv", "areas.csv",   "dupes.csv",
    "months.csv", "area_months.csv", "hours.csv", "weekdays.csv"};

struct CsvFile {
  std::string name;  // one of kCsvFileNames
  std::string text;
};

// Every file, in that order; a report the run did not select gives a file
// with the header row only, and so do the trends of a run without log data.
std::vector<CsvFile> csv_files(const ReportModel& model);

// A text cell (a tag, an address, a day key): one that begins with "=", "+",
// "-", "@", a tab or a carriage return gets a leading apostrophe, so that a
// spreadsheet shows it rather than running it as a formula; then quoted as
// csv_field quotes.
std::string csv_text_cell(std::string_view text);

// One field: quoted when it holds a comma, a quote, a CR or LF (or begins or
// ends with a space), quotes doubled.
std::string csv_field(std::string_view text);
