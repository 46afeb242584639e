// The structured outputs beside the text report: --json, --csv and --top,
// their long options' handlers, and the writing of the files at the end of
// the reports stage.
#pragma once

#include <string>
#include <string_view>

#include "base/console.h"
#include "run/long_options.h"

struct RunState;

void early_json(Console& console, EarlyOptions& early, std::string_view value);
void apply_json(RunState& run, std::string_view value);
void early_csv(Console& console, EarlyOptions& early, std::string_view value);
void apply_csv(RunState& run, std::string_view value);
void early_top(Console& console, EarlyOptions& early, std::string_view value);
void apply_top(RunState& run, std::string_view value);

// Whether the run asked for an output other than the text report (then the
// report file is written only when -o asks for it).
bool data_outputs_requested(const RunState& run);

// Refuses outputs that cannot go together (the report and the document both
// on standard output), before anything is read or written.
void check_data_outputs(RunState& run);

// Writes the JSON document, the CSV files and the HTML page the run asked
// for from the report model. False when one was not written; each failure
// has printed its line.
bool write_data_outputs(RunState& run);

// Writes a whole document to standard output ("-") or to the file `path`,
// with the console lines that name it (`name`, and `file_name` for the
// file). False, after the line saying why, when it did not arrive whole.
bool write_document(Console& console, const std::string& path, std::string_view text,
                    const char* name, const char* file_name);
