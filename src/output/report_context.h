// What writing report text needs, and nothing more: the console for its
// progress lines, the run's settings, and the two sinks' state. The text
// renderers and the writers below them take this instead of the whole run.
#pragma once

#include "base/console.h"
#include "base/run_settings.h"

struct ReportWriter;
struct MessageWriter;

struct ReportContext {
  Console& console;
  const RunSettings& settings;
  ReportWriter& report;
  MessageWriter& messages;
};
