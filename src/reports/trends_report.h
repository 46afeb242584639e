// The text of the trends report, written after the five reports with
// --trends: its heading, then one section after the other, each a table
// with column heads that a message part break repeats under the heading.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/console.h"
#include "output/report_context.h"
#include "reports/compare_model.h"
#include "reports/last_days_model.h"
#include "reports/trends_model.h"

// `compare` (--compare) and `last_days` give the rising and falling areas
// and the silent links and dead areas.
void trends_report(ReportContext& out, const TrendsModel& model, const CompareModel& compare,
                   const LastDaysModel& last_days);
// The console lines about the figures of the trends (also for a run
// without text).
void trends_note(Console& console, const TrendsModel& model);

// The report's heading: its title, the period and an empty line.
void trends_heading(ReportContext& out);
// A column of a section's table: its head, its width, and whether its
// cells stand at its left edge (else at its right). Columns are one space
// apart, the first after one space.
struct TrendsColumn {
  const char* head;
  int width;
  bool left = false;
};
// The heads of a section's columns and, under each, a rule of "=" as wide.
void trends_column_heads(ReportContext& out, std::span<const TrendsColumn> columns);

// The sections, in the report's order.
void trends_months_section(ReportContext& out, const TrendsModel& model);
void trends_hours_section(ReportContext& out, const TrendsModel& model);
void trends_weekdays_section(ReportContext& out, const TrendsModel& model);
void trends_compare_section(ReportContext& out, const CompareModel& compare);
void trends_silent_section(ReportContext& out, const LastDaysModel& last_days);

// A space and a bar of `width` characters at the most for `value` of
// `largest` (at least one for a value that is not 0); empty for 0.
std::string trends_bar(uint32_t value, uint32_t largest, size_t width);
