// The ReportWriter: the only path by which report text leaves the program.
// Every text goes to the report file, to the current message part, or to
// both; the run heading is written once before the first text, and long
// reports are split into message parts by the paging rule.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/run_settings.h"
#include "platform/replacement_file.h"

struct RunState;

constexpr size_t kReportTitleLength = 71;  // report_title_text, characters
constexpr int16_t kPartLimit = 100;         // a part is broken when part_lines is above this

struct ReportWriter {
  Flag heading_printed = 0;         // the run heading has been written
  Flag report_file_open = 0;        // report_file holds the open stream
  Flag file_output_suppressed = 0;  // during a message part break only
  Flag message_output_suppressed = 0;  // while a report lays out the report file alone
  int16_t part_lines = 0;           // rows in the current message part, kept by the reports
  std::string report_title_text;    // title of the report being written
  FILE* report_file = nullptr;
  ReplacementFile replacement;  // report_file until it is put in place at the end
};

// Writes a text, without a line end, to every active sink; the first call of
// the run writes the run heading before it.
void report_text(RunState& run, std::string_view text);
// report_text of a printf-formatted text.
void report_format(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the current line on every active sink (never starts a message part).
void report_end_line(RunState& run);
// The text centred on an 80-column line, then the line end.
void report_centred(RunState& run, std::string_view text);
// The title centred and a centred underline of "=" as long as the title.
void report_title(RunState& run, std::string_view title);
// The centred line "Period: first-day to last-day".
void report_period(RunState& run);
// The heading written once per run before the first text.
void report_run_heading(RunState& run);
// The paging rule: ends a full message part and re-heads the next one with
// the calling report's heading writer.
void report_part_break(RunState& run, void (*heading)(RunState&));

// Closes the report file at the end of the run and puts it in place of the
// old one. Returns false, after printing "error writing report file %s\n",
// when a write to it failed; the old report then stays as it was.
bool close_report_file(RunState& run);
