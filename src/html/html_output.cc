#include "html/html_output.h"

#include "html/html_page.h"
#include "platform/clock.h"
#include "platform/whole_file.h"
#include "run/banner.h"
#include "run/long_options.h"
#include "run/run_state.h"

void early_html_option(Console& console, EarlyOptions&, std::string_view value) {
  if (value.empty()) refuse_command_line(console, "cairnlog: option --html requires a value\n");
}

void apply_html_option(RunState& run, std::string_view value) {
  run.settings.html_file = std::string(value);
}

bool write_html_output(RunState& run) {
  const std::string& path = run.settings.html_file;
  if (path.empty()) return true;
  console_info(run.console, "writing HTML page to %s\n", path.c_str());
  PageContext context;
  context.program = kVersion;
  context.title = run.settings.title;
  context.generated = iso8601_local(local_time_now());
  context.show_outbound = run.settings.show_outbound != 0;
  std::string error;
  if (replace_file_whole(path, render_html_page(run.model, context), error)) return true;
  console_print(run.console, "error writing HTML page %s: %s\n", path.c_str(), error.c_str());
  return false;
}
