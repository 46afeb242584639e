// What one line of the processor's log means, counted into the tables: the
// rules of a line, for every reader of a log (the in-order reader, and the
// parallel one, which reads parts of a file on their own: chunk_parse.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/console.h"
#include "log/line_context.h"
#include "log/log_period.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

// A resumed log's day and node as its position recorded them: the current
// ones until a line names others (in this log or the logs after it),
// entering the tables only once a line counts into them.
struct ResumedCurrent {
  bool day_pending = false;
  std::string day_key;
  bool node_pending = false;
  std::string node_address;
};

// Where the reading of one log file stands from line to line.
struct LogFileState {
  LineContext context;
  int32_t local_node = -1;  // where "local/unk" was last found in the node table
  LogPeriodFilter* period = nullptr;  // the run's period, when one was selected
  bool period_left_out = false;       // the period left out a line of this file
  ResumedCurrent resumed;             // carried from one log to the next
};

// Makes the day and node a position recorded the current ones of `state`,
// without entering them into the tables.
void resume_day_and_node(LogFileState& state, std::string_view day_key,
                         std::string_view node_address);
// A part read on its own made one of its nodes the current one: the node a
// position left is replaced.
void current_node_replaced(LogFileState& state);
// The current day's key and node's address, pending ones included; empty
// when there is none.
std::string_view current_day_key(const StatsStore& store, const LogFileState& state);
std::string_view current_node_address(const StatsStore& store, const LogFileState& state);

// Counts one line; false when it counted nothing: of no known kind, or
// stopped at a test before counting (a blank line and a line left out by
// the period count as understood).
bool interpret_log_line(StatsStore& store, Console& console, LogFileState& state,
                        std::string_view line);

// The same for a part of a log read on its own (part_tables.h).
struct PartTables;
bool interpret_part_line(PartTables& part, Console& console, LogFileState& state,
                         std::string_view line);

// The most keys one line adds to each table: a packet line names its
// destination and its origin, an area line its area and maybe "local/unk",
// a run begin or end line its day.
constexpr int kMostNewAreasOfLine = 1;
constexpr int kMostNewNodesOfLine = 2;
constexpr int kMostNewDatesOfLine = 1;

// The day key a run begin or end line names, as the day table holds it;
// false for a line of any other kind.
bool run_line_day(std::string_view line, std::string_view& key);

// Whether the line sets the whole line context by itself: a run end line
// that counts (`period`, when set, is the run's selection, read only).
// After it the context is the line's day, the hour of its time, no origin
// and no run kind, whatever came before.
bool line_sets_context(std::string_view line, const DaySelection* period);

// Starts `store` and `state` where such a line leaves them: its day (with
// no figures: they are the line's own) and the context after it. `store`
// is empty; `state.period`, when set, is the filter it reads the period with.
void start_after_context_line(StatsStore& store, Console& console, LogFileState& state,
                              std::string_view line);
void start_after_context_line(PartTables& part, Console& console, LogFileState& state,
                              std::string_view line);

// What the reading of a part of a file, done on its own from the state
// start_after_context_line gives, leaves for the reading after the part.
struct LogPartEnd {
  LineContext context;
  bool period_outside = false;   // the last run begin or end line named a day outside the period
  bool period_left_out = false;  // the period left out a line of the part
};
LogPartEnd log_part_end(const LogFileState& part);
// The reading in order goes on after such a part, in tables the part's
// keys were merged into.
void continue_after_part(LogFileState& state, const LogPartEnd& end);
