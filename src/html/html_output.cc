#include "html/html_output.h"

#include <cstdio>
#include <ctime>

#include "html/html_page.h"
#include "platform/clock.h"
#include "platform/whole_file.h"
#include "run/banner.h"
#include "run/long_options.h"
#include "run/run_state.h"

namespace {

// Local time as ISO 8601 with its offset from UTC, for example
// 2024-03-01T02:15:00+01:00.
std::string iso_local_time(const std::tm& t) {
  char text[40];
  long offset = t.tm_gmtoff / 60;
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, sign, offset / 60,
                offset % 60);
  return text;
}

}  // namespace

void early_html_option(Console& console, EarlyOptions&, std::string_view value) {
  if (value.empty()) refuse_command_line(console, "cairnlog: option --html needs a file name\n");
}

void apply_html_option(RunState& run, std::string_view value) {
  run.settings.html_file = std::string(value);
}

bool write_html_output(RunState& run) {
  const std::string& path = run.settings.html_file;
  if (path.empty() || !run.model.built) return true;
  console_info(run.console, "writing HTML page %s\n", path.c_str());
  PageContext context;
  context.program = kVersion;
  context.title = run.settings.title;
  context.generated = iso_local_time(local_time_now());
  context.show_outbound = run.settings.show_outbound != 0;
  std::string error;
  if (replace_file_whole(path, render_html_page(run.model, context), error)) return true;
  console_print(run.console, "cannot write HTML page %s: %s\n", path.c_str(), error.c_str());
  return false;
}
