#include "output/report_writer.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "platform/files.h"

constexpr size_t kReportBufferSize = 16384;
constexpr size_t kPageWidth = 80;

static bool file_sink_active(const ReportContext& out) {
  return out.settings.write_report_file && !out.report.file_output_suppressed;
}

static bool message_sink_active(const ReportContext& out) {
  return out.settings.message_mode && !out.report.message_output_suppressed;
}

static void open_report_file(ReportContext& out) {
  ReportWriter& report = out.report;
  if (report.report_file_open) return;
  const std::string& name = out.settings.report_file;
  if (name == kReportToStandardOutput) {
    console_info(out.console, "generating report to standard output\n");
    report.report_file = stdout;
    report.report_file_open = 1;
    return;
  }
  console_info(out.console, "generating report to file %s\n", name.c_str());
  if (!open_replacement(name, report.replacement))
    fatal(out.console, "cannot open report file (%s) for output\n", name.c_str());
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
    out.report.heading_printed = 1;
    report_run_heading(out);
  }
  if (message_sink_active(out)) message_text(out, text);
  if (file_sink_active(out)) {
    open_report_file(out);
    std::fwrite(text.data(), 1, text.size(), out.report.report_file);
  }
}

void report_format(ReportContext& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_text(format, args);
  va_end(args);
  report_text(out, text);
}

void report_end_line(ReportContext& out) {
  // An end of line never starts a message part.
  if (message_sink_active(out) && out.messages.message_part_open) message_text(out, "\r");
  if (file_sink_active(out)) {
    open_report_file(out);
    std::fputc('\n', out.report.report_file);
  }
}

void report_centred(ReportContext& out, std::string_view text) {
  if (text.size() < kPageWidth) {
    std::string indent(kPageWidth / 2 - text.size() / 2, ' ');
    report_text(out, indent);
  }
  report_text(out, text);
  report_end_line(out);
}

void report_title(ReportContext& out, std::string_view title) {
  report_centred(out, title);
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

void report_run_heading(ReportContext& out) {
  report_centred(out, "EchoMail Processing Log of Activity for " + out.report.heading.system_address);
  if (!out.settings.title.empty()) report_centred(out, out.settings.title);
  report_end_line(out);
}

void report_part_break(ReportContext& out, void (*heading)(ReportContext&)) {
  ReportWriter& report = out.report;
  report.file_output_suppressed = 1;
  report_end_line(out);
  report_centred(out, "(continued in next message)");
  message_end_part(out);
  heading(out);
  report.part_lines = 0;
  report.file_output_suppressed = 0;
}

bool report_part_full(const ReportContext& out, std::string_view row) {
  if (!out.settings.message_mode) return false;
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

bool close_report_file(ReportContext& out) {
  ReportWriter& report = out.report;
  if (!report.report_file_open) {
    // A run without a report still clears what killed runs left beside it.
    if (out.settings.write_report_file && out.settings.report_file != kReportToStandardOutput)
      remove_stale_replacements(out.settings.report_file);
    return true;
  }
  bool to_stdout = report.report_file == stdout;
  bool failed;
  if (to_stdout) {
    // Standard output stays open for whatever follows; flushed, its
    // errors are known.
    failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  } else {
    std::erase(out.console.discard_on_fatal, report.replacement.temporary);
    failed = !commit_replacement(report.replacement);
  }
  report.report_file = nullptr;
  report.report_file_open = 0;
  if (failed && to_stdout)
    console_print(out.console, "error writing report to standard output\n");
  else if (failed)
    console_print(out.console, "error writing report file %s\n", out.settings.report_file.c_str());
  return !failed;
}
