// The structured outputs beside the text report: --json, --csv and --top,
// their long options' handlers, and the writing of the files at the end of
// the reports stage.
#pragma once

#include <string>
#include <string_view>

#include "base/console.h"
#include "platform/made_files.h"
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

// Makes the JSON document, the CSV files and the HTML page the run asked
// for from the report model, each whole under a temporary name, and adds
// them to `made`. False when one could not be made ("cairnlog: cannot
// write FILE: reason" on standard error).
bool make_data_outputs(RunState& run, MadeFiles& made);

// Makes a whole document for standard output ("-") or for the file `path`,
// whose console line ("writing NAME to PATH") is printed when it is
// published. False, after the line saying why, when it could not be made.
bool make_document(Console& console, const std::string& path, std::string text,
                   const char* name, MadeFiles& made);
