#include "run/run_sequence.h"

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "areas/areas_file.h"
#include "history/history_reader.h"
#include "history/history_writer.h"
#include "log/log_files.h"
#include "log/log_reader.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "reports/previous_and_last_days.h"
#include "reports/report_stage.h"
#include "run/banner.h"
#include "run/command_line.h"
#include "run/log_deletion_stage.h"
#include "run/log_refusals.h"
#include "run/publication.h"
#include "run/run_journal.h"
#include "run/trend_readings.h"
#include "stats/day_ledger.h"
#include "stats/tables.h"

int run_program(RunState& run, int argc, const char* const* argv) {
  RunSettings& settings = run.settings;
  run.started_seconds = time_now();
  run.started = local_time_at(run.started_seconds);
  CommandLine line = read_command_line(argc, argv, day_of_local_time(run.started));
  decide_before_banner(run.console, line);
  // Standard output carries a report, the JSON document or the page; the
  // console lines go beside it.
  if (line.console_on_stderr || line.json_to_stdout || line.html_to_stdout)
    run.console.out = stderr;
  run.console.quiet = line.quiet;
  if (!run.console.quiet) print_banner(run.console);
  settings = std::move(line.settings);
  if (settings.period_selected) {
    run.period.active = true;
    run.period.dates = PeriodDates{settings.period_first, settings.period_last};
    console_info(run.console, "selecting days from %s to %s\n",
                 day_text(settings.period_first).text, day_text(settings.period_last).text);
  }

  run.line_buffer.reset(new (std::nothrow) char[kLineBufferSize]);
  if (!run.line_buffer) fatal(run.console, "Out of memory getting read/write buffer");

  std::optional<std::string> unmatched = tell_command_line(run.console, line);
  // Without -l there is no killed run's night to finish first.
  if (unmatched && !settings.write_history) end_on_unmatched_pattern(run.console, *unmatched);
  refuse_misplaced_files(run.console, settings);
  // How the log stage read the logs goes to a file for a test (HACKING.md).
  if (const char* counts = std::getenv("CAIRNLOG_PARALLEL_COUNTS"))
    settings.parallel_counts_file = counts;

  if (settings.read_history && settings.write_history)
    refuse_same_history_file(run.console, settings);
  // What a killed run committed is published, and what it made and did not
  // commit removed, before this run does any work of its own: even when
  // tonight's logs are not there (the killed run deleted them, or the
  // processor has not written one yet), that night is published, and this
  // one then ends as any night without a log does.
  if (settings.write_history) {
    run.dead_journals = finish_dead_journals(run.console, settings.history_out);
    if (unmatched) end_on_unmatched_pattern(run.console, *unmatched);
    run.earlier = read_history_positions(settings.history_out);
  }

  // With -l the tables are kept day by day too: each day the reading moves
  // past becomes a block of the history, kept aside until the commit.
  if (settings.write_history) {
    run.day_blocks.console = &run.console;
    run.day_blocks.with_hours = hours_kept(settings);
    run.ledger.sink = day_blocks_sink(run.day_blocks);
    run.stats.ledger = &run.ledger;
  }
  if (settings.read_history) merge_history(run.console, run.stats, run.period, settings.history_in);
  // A log hidden by a run killed while deleting it is back before its
  // folder is read (a named pattern's already when it was checked).
  if (!settings.log_file_given) restore_hidden_logs_for(run.console, settings.log_file);
  if (!settings.read_history || settings.log_file_given) {
    LogStageInput input{settings, run.period, run.earlier.positions, run.started_seconds,
                        run.dead_journals.logs_deleted};
    input.keep_standard_input = trend_readings_wanted(settings);
    run.logs = read_logs(run.console, run.stats, input);
    // The finishing above deleted every log there was: they were the killed
    // run's night, just published, and this run has none of its own (an
    // empty one would replace that night's data files).
    if (run.dead_journals.logs_deleted && run.logs.logs.empty() && !settings.read_history)
      return console_end_status(run.console, 0);
  }
  if (run.stats.ledger) {
    ledger_finish(run.stats);
    run.stats.ledger = nullptr;
  }
  order_dates(run.stats);
  if (trend_readings_wanted(settings)) {
    TrendReadingInput again{settings, run.stats, run.logs, run.earlier.positions,
                            run.started_seconds, run.dead_journals.logs_deleted};
    read_for_trends(run.console, again, run.trends);
  }
  // From here the outputs are made under temporary names; their console
  // lines are printed as they are published.
  console_hold(run.console);
  if (settings.write_history)
    run.pending_blocks =
        build_history_blocks(run.console, std::move(run.day_blocks), run.started,
                             run.logs.positions);

  if (settings.report_runtime || settings.report_zero) {
    run.areas = load_areas(run.console, run.stats, settings.areas_file, settings.log_file,
                           std::span<char>(run.line_buffer.get(), kLineBufferSize));
  }
  if (run.stats.dates.count() > 0) {
    run.model = build_report_model(run.console, run.stats, settings, run.areas.loaded);
    add_previous_and_last_days(run.model, run.stats, readings_beside(run.trends, settings),
                               settings);
  } else
    console_print(run.console, "No log data found!\n");
  run.outputs = make_outputs(run.console, settings, run.model, run.started);
  Night night{settings,           run.outputs,        run.logs.unparsed, run.logs.logs,
              run.pending_blocks, run.earlier.seen, run.started};
  int status = finish_night(run.console, night);
  return console_end_status(run.console, status);
}
