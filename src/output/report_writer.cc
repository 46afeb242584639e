/*
 * Sends report text to the report file or standard output, to the current message part, or to
 * both. Titles, headings and table rows all come down to report_text and report_end_line, which
 * check on each call which sinks are active and open the file on first use. The suppress flags in
 * ReportWriter steer a stretch of text to one sink alone. close_report_file has to come last,
 * since text sent to the file sink after it would open the file again.
 */
#include "output/report_writer.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "platform/files.h"

constexpr size_t kReportBufferSize = 16384;
constexpr size_t kPageWidth = 80;

// make_failed turns this sink off for the rest of the run, so a file that could not be opened is
// not tried again for each text.
static bool file_sink_active(const ReportContext& out) {
  return out.settings.write_report_file && !out.report.file_output_suppressed &&
         !out.report.make_failed;
}

static bool message_sink_active(const ReportContext& out) {
  return out.settings.message_mode && !out.report.message_output_suppressed;
}

static void open_report_file(ReportContext& out) {
  ReportWriter& report = out.report;
  if (report.report_file_open || report.make_failed) return;
  const std::string& name = out.settings.report_file;
  if (name == kReportToStandardOutput) {
    console_info(out.console, "generating report to standard output\n");
    report.report_file = stdout;
    report.report_file_open = 1;
    return;
  }
  // The line is printed when the report is put in place.
  report.place = console_place(out.console);
  // Cleared so that a failure which sets no errno is reported as EIO and not with a stale reason.
  errno = 0;
  if (!open_replacement(name, report.replacement)) {
    // The run goes on making its other outputs, and publishes none.
    int error = errno != 0 ? errno : EIO;
    console_error(out.console, "cairnlog: cannot write %s: %s\n", name.c_str(),
                  std::strerror(error));
    report.make_failed = true;
    return;
  }
  report.report_file = report.replacement.stream;
  // A run ending on a fatal error leaves the old report as it was.
  if (!report.replacement.temporary.empty())
    out.console.discard_on_fatal.push_back(report.replacement.temporary);
  // Without the memory the stream keeps its own buffering.
  std::setvbuf(report.report_file, nullptr, _IOFBF, kReportBufferSize);
  report.report_file_open = 1;
}

void report_text(ReportContext& out, std::string_view text) {
  if (!out.report.heading_printed) {
    // Set before the call, because report_run_heading itself writes through report_text and would
    // otherwise recurse without end.
    out.report.heading_printed = 1;
    report_run_heading(out);
  }
  if (message_sink_active(out)) message_text(out, text);
  if (file_sink_active(out)) {
    open_report_file(out);
    // Only the first failure is kept in write_error; close_report_file prefers it to the error
    // found while finishing the file.
    if (out.report.report_file &&
        std::fwrite(text.data(), 1, text.size(), out.report.report_file) != text.size() &&
        out.report.write_error == 0)
      out.report.write_error = errno;
  }
}

void report_format(ReportContext& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_text(format, args);
  va_end(args);
  report_text(out, text);
}

// Does not bring out the run heading, so a line ended before the first text puts a bare newline in
// the file.
void report_end_line(ReportContext& out) {
  // An end of line never starts a message part.
  if (message_sink_active(out) && out.messages.message_part_open) message_text(out, "\r");
  if (file_sink_active(out)) {
    open_report_file(out);
    if (out.report.report_file && std::fputc('\n', out.report.report_file) == EOF &&
        out.report.write_error == 0)
      out.report.write_error = errno;
  }
}

void report_centred(ReportContext& out, std::string_view text) {
  if (text.size() < kPageWidth) {
    // A text of 11 bytes is indented by 40 - 5 = 35 spaces; one of 80 bytes or more starts at the
    // left edge.
    std::string indent(kPageWidth / 2 - text.size() / 2, ' ');
    report_text(out, indent);
  }
  report_text(out, text);
  report_end_line(out);
}

void report_title(ReportContext& out, std::string_view title) {
  report_centred(out, title);
  // As long as the title, the underline gets the same indent and lines up below it.
  report_centred(out, std::string(title.size(), '='));
}

void report_period(ReportContext& out) {
  const RunHeading& heading = out.report.heading;
  std::string line = "Period: ";
  line += heading.first_day;
  line += " to ";
  line += heading.last_day;
  report_centred(out, line);
}

// Relies on heading_printed being set already; called before that, its first line would make
// report_text write the whole heading ahead of it.
void report_run_heading(ReportContext& out) {
  report_centred(out, "EchoMail Processing Log of Activity for " + out.report.heading.system_address);
  if (!out.settings.title.empty()) report_centred(out, out.settings.title);
  report_end_line(out);
}

void report_part_break(ReportContext& out, void (*heading)(ReportContext&)) {
  ReportWriter& report = out.report;
  // The continuation notice and the repeated heading are for the message sink; the report file
  // runs on as one unbroken table.
  report.file_output_suppressed = 1;
  report_end_line(out);
  report_centred(out, "(continued in next message)");
  message_end_part(out);
  heading(out);
  // Reset after the heading, so that rows the heading might count are not charged to the new part.
  report.part_lines = 0;
  report.file_output_suppressed = 0;
}

bool report_part_full(const ReportContext& out, std::string_view row) {
  if (!out.settings.message_mode) return false;
  // With part_lines starting at 0, rows pass while it is 0 to 100, so the 102nd row is the first
  // to break the part. The added byte is the row's line end.
  return out.report.part_lines > kPartLimit || report_part_overflows(out, row.size() + 1);
}

bool report_part_overflows(const ReportContext& out, size_t bytes) {
  if (!out.settings.message_mode || out.settings.echomail_address.empty()) return false;
  return message_part_text_size(out.messages) + bytes > kPartTextLimit;
}

void report_row(ReportContext& out, std::string_view row, void (*heading)(ReportContext&)) {
  if (report_part_full(out, row)) report_part_break(out, heading);
  report_text(out, row);
  report_end_line(out);
  ++out.report.part_lines;
}

bool close_report_file(ReportContext& out, MadeFiles& made) {
  ReportWriter& report = out.report;
  if (report.make_failed) made.failed = true;
  // Never opened means no text reached the file: nothing is added to `made`, and only an earlier
  // failure to open gives false.
  if (!report.report_file_open) return !report.make_failed;
  report.report_file_open = 0;
  if (report.report_file == stdout) {
    // Standard output stays open for whatever follows; flushed, its
    // errors are known.
    report.report_file = nullptr;
    // ferror is asked too, since an earlier write may have failed although this flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    console_print(out.console, "error writing report to standard output\n");
    return false;
  }
  report.report_file = nullptr;
  ReplacementFile& file = report.replacement;
  // Off the list while the file is being finished; the name goes back below only on success, so a
  // later fatal error still discards the temporary.
  std::erase(out.console.discard_on_fatal, file.temporary);
  MadeFile result;
  result.kind = file.temporary.empty() ? MadeKind::written : MadeKind::renamed;
  result.temporary = file.temporary;
  result.final = file.final;
  int error = 0;
  if (!make_replacement(file, error)) {
    // A write that failed before the last flush knows the reason best.
    if (report.write_error != 0) error = report.write_error;
    made.failed = true;
    console_error(out.console, "cairnlog: cannot write %s: %s\n", out.settings.report_file.c_str(),
                  std::strerror(error));
    return false;
  }
  if (!file.temporary.empty()) out.console.discard_on_fatal.push_back(file.temporary);
  result.line = "generating report to file " + out.settings.report_file + "\n";
  result.place = report.place;
  made.files.push_back(std::move(result));
  file.temporary.clear();
  return true;
}
