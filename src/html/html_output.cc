/*
 * Renders the run's statistics page in memory and passes it to make_document, which reports the
 * result; an empty file name means no page was asked for and counts as success.
 */
#include "html/html_output.h"

#include "html/html_page.h"
#include "platform/clock.h"
#include "run/banner.h"
#include "run/data_outputs.h"
#include "run/run_state.h"

bool make_html_output(RunState& run, MadeFiles& made) {
  const std::string& path = run.settings.html_file;
  if (path.empty()) return true;
  PageContext context;
  context.program = kVersion;
  context.title = run.settings.title;
  context.generated = iso8601_local(run.started);
  context.show_outbound = run.settings.show_outbound != 0;
  std::string page = render_html_page(run.model, context);
  return make_document(run.console, path, std::move(page), "HTML page", made);
}
