// The JSON document of a run: the general figures, then one list per report
// with its rows, rendered from the report model. Its keys are described by
// doc/cairnlog.schema.json.
#pragma once

#include <ctime>
#include <string>

#include "base/run_settings.h"
#include "reports/report_model.h"

// The document's text, UTF-8, ending with a line feed. `generated` is the
// local time of the run.
std::string json_document(const ReportModel& model, const RunSettings& settings,
                          const std::tm& generated);
