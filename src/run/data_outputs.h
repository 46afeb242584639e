// The structured outputs beside the text report: --json, --csv and --html,
// made at the end of the reports stage.
#pragma once

#include <string>
#include <string_view>

#include "base/console.h"
#include "platform/made_files.h"

struct RunState;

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
