#include "output/report_writer.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "platform/files.h"
#include "run/run_state.h"

constexpr size_t kReportBufferSize = 16384;
constexpr size_t kPageWidth = 80;

static bool file_sink_active(const RunState& run) {
  return run.settings.write_report_file && !run.report.file_output_suppressed;
}

static bool message_sink_active(const RunState& run) {
  return run.settings.message_mode && !run.report.message_output_suppressed;
}

static void open_report_file(RunState& run) {
  ReportWriter& report = run.report;
  if (report.report_file_open) return;
  const std::string& name = run.settings.report_file;
  console_print(run.console, "generating report to file %s\n", name.c_str());
  if (!open_replacement(name, report.replacement))
    fatal(run.console, "cannot open report file (%s) for output\n", name.c_str());
  report.report_file = report.replacement.stream;
  // A run ending on a fatal error leaves the old report as it was.
  if (!report.replacement.temporary.empty())
    run.console.discard_on_fatal.push_back(report.replacement.temporary);
  // Without the memory the stream keeps its own buffering.
  std::setvbuf(report.report_file, nullptr, _IOFBF, kReportBufferSize);
  report.report_file_open = 1;
}

void report_text(RunState& run, std::string_view text) {
  if (!run.report.heading_printed) {
    run.report.heading_printed = 1;
    report_run_heading(run);
  }
  if (message_sink_active(run)) message_text(run, text);
  if (file_sink_active(run)) {
    open_report_file(run);
    std::fwrite(text.data(), 1, text.size(), run.report.report_file);
  }
}

void report_format(RunState& run, const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    report_text(run, std::string_view(small, static_cast<size_t>(n)));
  } else if (n >= 0) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    report_text(run, std::string_view(big.data(), static_cast<size_t>(n)));
  }
  va_end(args);
}

void report_end_line(RunState& run) {
  // An end of line never starts a message part.
  if (message_sink_active(run) && run.messages.message_part_open) message_text(run, "\r");
  if (file_sink_active(run)) {
    open_report_file(run);
    std::fputc('\n', run.report.report_file);
  }
}

void report_centred(RunState& run, std::string_view text) {
  if (text.size() < kPageWidth) {
    std::string indent(kPageWidth / 2 - text.size() / 2, ' ');
    report_text(run, indent);
  }
  report_text(run, text);
  report_end_line(run);
}

void report_title(RunState& run, std::string_view title) {
  report_centred(run, title);
  report_centred(run, std::string(title.size(), '='));
}

void report_period(RunState& run) {
  const DateTable& dates = run.stats.dates;
  std::string line = "Period: ";
  line += dates.at(0).date;
  line += " to ";
  line += dates.at(dates.count() - 1).date;
  report_centred(run, line);
}

void report_run_heading(RunState& run) {
  report_centred(run, "EchoMail Processing Log of Activity for " + run.driver.system_address);
  if (!run.settings.title.empty()) report_centred(run, run.settings.title);
  report_end_line(run);
}

void report_part_break(RunState& run, void (*heading)(RunState&)) {
  ReportWriter& report = run.report;
  report.file_output_suppressed = 1;
  report_end_line(run);
  report_centred(run, "(continued in next message)");
  message_end_part(run);
  heading(run);
  report.part_lines = 0;
  report.file_output_suppressed = 0;
}

bool close_report_file(RunState& run) {
  ReportWriter& report = run.report;
  if (!report.report_file_open) return true;
  std::erase(run.console.discard_on_fatal, report.replacement.temporary);
  bool failed = !commit_replacement(report.replacement);
  report.report_file = nullptr;
  report.report_file_open = 0;
  if (failed)
    console_print(run.console, "error writing report file %s\n", run.settings.report_file.c_str());
  return !failed;
}
