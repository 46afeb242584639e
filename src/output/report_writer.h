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
#include "base/text_format.h"
#include "output/report_context.h"
#include "platform/made_files.h"
#include "platform/replacement_file.h"

constexpr size_t kReportTitleLength = 71;  // report_title_text, characters
// The report file name that writes the report to standard output (-o-).
inline constexpr std::string_view kReportToStandardOutput = "-";
constexpr int16_t kPartLimit = 100;         // a part is broken when part_lines is above this
constexpr size_t kPartTextLimit = 15000;    // echomail: report text bytes a part may hold

// What the run heading and every message header say of the run, set by the
// reports stage before the first text.
struct RunHeading {
  std::string system_address;  // the heading's "for" address
  int16_t system_net = 0;      // origin and destination of message headers
  int16_t system_node = 0;
  std::string first_day;       // the period line: first and last day key
  std::string last_day;
};

struct ReportWriter {
  Flag heading_printed = 0;         // the run heading has been written
  Flag report_file_open = 0;        // report_file holds the open stream
  Flag file_output_suppressed = 0;  // during a message part break only
  Flag message_output_suppressed = 0;  // while a report lays out the report file alone
  int16_t part_lines = 0;           // rows in the current message part, kept by the reports
  std::string report_title_text;    // title of the report being written
  FILE* report_file = nullptr;
  RunHeading heading;
  ReplacementFile replacement;  // report_file until it is put in place at the end
  size_t place = 0;             // where the report's console line goes
  bool make_failed = false;     // the report file could not be made
  int write_error = 0;          // errno of the first write to it that failed
};

// Writes a text, without a line end, to every active sink; the first call of
// the run writes the run heading before it.
void report_text(ReportContext& out, std::string_view text);
// report_text of a printf-formatted text.
void report_format(ReportContext& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the current line on every active sink (never starts a message part).
void report_end_line(ReportContext& out);
// The text centred on an 80-column line, then the line end.
void report_centred(ReportContext& out, std::string_view text);
// The title centred and a centred underline of "=" as long as the title.
void report_title(ReportContext& out, std::string_view title);
// The centred line "Period: first-day to last-day".
void report_period(ReportContext& out);
// The heading written once per run before the first text.
void report_run_heading(ReportContext& out);
// The paging rule: ends a full message part and re-heads the next one with
// the calling report's heading writer.
void report_part_break(ReportContext& out, void (*heading)(ReportContext&));
// The paging rule's test, asked before each row of a paged table with the
// row's text (without its line end): true when the row must start the next
// message part.
bool report_part_full(const ReportContext& out, std::string_view row);
// The paging rule's size test: true when `bytes` more of report text (a row
// with its line breaks) would take an echomail part past kPartTextLimit.
bool report_part_overflows(const ReportContext& out, size_t bytes);
// One row of a paged table: the part break when the part is full, the row,
// its line end, and the row counted in the part.
void report_row(ReportContext& out, std::string_view row, void (*heading)(ReportContext&));

// Closes the report file at the end of the reports and makes it whole under
// its temporary name; it is added to `made`, to be put in place of the old
// one when the run publishes its outputs. False, after "cairnlog: cannot
// write FILE: reason" on standard error, when it could not be made (or
// standard output could not be written).
bool close_report_file(ReportContext& out, MadeFiles& made);
