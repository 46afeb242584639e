// The figures of each row of the report model: a day, an address, an area
// and an address's duplicates in one area. The JSON document, the CSV files,
// the page and the schema are made from these lists, in their order (the
// CSV puts a row's flags last); a new figure is one line here. The text
// reports keep their own fixed columns.
#pragma once

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/area_dupes.h"
#include "reports/figure.h"
#include "reports/network_model.h"
#include "reports/traffic_model.h"
#include "reports/trends_model.h"
#include "stats/stats_store.h"

template <auto Member>
inline constexpr FigureField<DateStats> of_day = member_field<DateStats, Member>;
template <auto Member>
inline constexpr FigureField<NodeRow> of_node = member_field<NodeRow, Member>;
template <auto Member>
inline constexpr FigureField<AreaRow> of_area = member_field<AreaRow, Member>;
template <auto Member>
inline constexpr FigureField<AreaDupes> of_pair = member_field<AreaDupes, Member>;

inline FigureValue day_key(const DateStats& day) { return figure_value(std::string_view(day.date)); }

// A row's last day, unknown when it has none.
template <typename Row>
FigureValue last_day(const Row& row) {
  FigureValue value = figure_value(std::string_view(row.last_day));
  value.known = !row.last_day.empty();
  return value;
}

// The markers of the text report's last two columns, without their spaces.
inline FigureValue area_marks(const AreaRow& row) {
  constexpr std::string_view kMarks[] = {"", "#", "!", "!#"};
  int k = (row.dupe_marker != ' ' ? 2 : 0) + (row.no_inbound_marker != ' ' ? 1 : 0);
  return figure_value(kMarks[k]);
}

// Also the figures of the period's totals (a day record summed over the
// days): the page's key figures carry these labels.
inline constexpr Figure<DateStats> kDayFigures[] = {
    {"day", "", "The day.", {FigureKind::day, &day_key}},
    {"runs", "Runs", "Processing runs.", of_day<&DateStats::run_count>, FigureRole::runs},
    {"run_seconds", "", "Their processing time in seconds.", of_day<&DateStats::run_seconds>,
     FigureRole::runs},
    {"echo_in", "Inbound echomail", "Inbound echomail messages.", of_day<&DateStats::echo_in>},
    {"echo_sent", "Outbound echomail", "Outbound echomail as the log counts it.",
     of_day<&DateStats::echo_sent>},
    {"echo_dupes", "Duplicates", "Duplicate echomail messages.", of_day<&DateStats::echo_dupes>},
    {"packets", "Inbound packets", "Inbound packets.", of_day<&DateStats::packet_count>},
    {"packet_bytes", "", "Bytes of the inbound packets.", of_day<&DateStats::packet_bytes>},
    {"bundles", "Bundles", "Inbound compressed bundles.", of_day<&DateStats::bundle_count>},
    {"bundle_bytes", "", "Bytes of the inbound bundles.", of_day<&DateStats::bundle_bytes>},
    {"netmail_in", "Netmail in", "Inbound netmail messages.", of_day<&DateStats::netmail_in>},
    {"netmail_out", "Netmail out", "Outbound netmail messages.", of_day<&DateStats::netmail_out>},
    {"toss_seconds", "", "Seconds of runs that only tossed.", of_day<&DateStats::toss_seconds>,
     FigureRole::runs},
    {"scan_seconds", "", "Seconds of runs that only scanned.", of_day<&DateStats::scan_seconds>,
     FigureRole::runs},
    {"toss_scan_seconds", "", "Seconds of runs that tossed and scanned.",
     of_day<&DateStats::toss_scan_seconds>, FigureRole::runs},
};

inline constexpr Figure<NodeRow> kNodeFigures[] = {
    {"address", "Address",
     "The address as the log names it (zones above 4095 replaced by the system's zone).",
     of_node<&NodeStats::address>},
    {"listed", "", "The report shows a row for it (it sent inbound traffic).",
     of_node<&NodeRow::listed>},
    {"packets", "", "Inbound packets from it.", of_node<&NodeStats::packet_count>},
    {"packet_bytes", "Packet bytes", "Their bytes (PACKETS column).",
     of_node<&NodeStats::packet_bytes>},
    {"dest_bytes", "", "Bytes of inbound packets addressed to it.", of_node<&NodeStats::dest_bytes>},
    {"echo_in", "Echo in", "Echomail it brought in (ECHO IN).", of_node<&NodeStats::echo_in>},
    {"echo_sent", "Echo out", "Echomail charged to it as sent (ECHO OUT, -w).",
     of_node<&NodeStats::echo_sent>},
    {"echo_dupes", "Dupes", "Duplicates it brought in (DUPES).", of_node<&NodeStats::echo_dupes>},
    {"netmail_in", "Net in", "Netmail it brought in (NET IN).", of_node<&NodeStats::netmail_in>},
    {"netmail_out", "", "Netmail sent to it.", of_node<&NodeStats::netmail_out>},
    {"share_percent", "Traffic",
     "TRAFFIC: its share of packet bytes, or of duplicates (-nD) or inbound echomail (-nI).",
     of_node<&NodeRow::share_percent>},
    {"byte_share_percent", "Share of bytes", "Its share of packet bytes, whatever the order.",
     of_node<&NodeRow::byte_share_percent>, FigureRole::page_only},
    {"last_day", "",
     "The last day it sent a packet, of everything the run read whatever the period; null when "
     "it sent none.",
     {FigureKind::optional_day, &last_day<NodeRow>}},
};

inline constexpr Figure<AreaRow> kAreaFigures[] = {
    {"tag", "Area", "The area tag (AREA NAME).", of_area<&AreaStats::tag>},
    {"total", "Total", "Inbound echomail (TOTAL).", of_area<&AreaStats::echo_in>},
    {"sent", "", "Outbound echomail as the log counts it.", of_area<&AreaStats::echo_sent>},
    {"dupes", "Dupes", "Duplicates (DUPES).", of_area<&AreaStats::echo_dupes>},
    {"average", "Average", "Inbound per day of the period, rounded down (AVERAGE).",
     of_area<&AreaRow::average>},
    {"max_day", "Max/day", "Inbound of its busiest day of the period (MAX/DAY).",
     of_area<&AreaRow::max_day>},
    {"min_day", "Min/day",
     "Inbound of its quietest day of the period (MIN/DAY): 0 unless it had inbound every day.",
     of_area<&AreaRow::min_day>},
    {"share_percent", "Traffic",
     "TRAFFIC: its share of the listed areas' inbound echomail, or of their duplicates (-sD).",
     of_area<&AreaRow::share_percent>},
    {"links", "", "Systems on its line of the areas file, less one; null when no areas file was read.",
     of_area<&AreaRow::links>},
    {"quiet", "",
     "Its traffic is at or below the zero traffic threshold (-z): the traffic report leaves it "
     "out and the zero traffic summary lists it.",
     of_area<&AreaRow::quiet>},
    {"marks", "Notes", "The text report's markers: ! for duplicates, # for no inbound traffic.",
     {FigureKind::marks, &area_marks}, FigureRole::page_only},
    {"last_day", "",
     "The last day it had inbound, sent or duplicate messages, of everything the run read "
     "whatever the period; null when none (an area only the areas file names).",
     {FigureKind::optional_day, &last_day<AreaRow>}},
};

// An address's duplicates in one area; the address is the node's.
inline constexpr Figure<AreaDupes> kPairFigures[] = {
    {"area", "Area", "The area tag.", of_pair<&AreaDupes::area>},
    {"count", "Count", "Duplicates from the address in that area.", of_pair<&AreaDupes::count>},
};

// The trends: a calendar month (its day figures summed over its days), an
// area's inbound echomail in a month, an hour of the day and a day of the
// week.
template <auto Member>
inline constexpr FigureField<MonthRow> of_month = member_field<MonthRow, Member>;
template <auto Member>
inline constexpr FigureField<AreaMonthRow> of_area_month = member_field<AreaMonthRow, Member>;
template <auto Member>
inline constexpr FigureField<HourRow> of_hour = member_field<HourRow, Member>;
template <auto Member>
inline constexpr FigureField<WeekdayRow> of_weekday = member_field<WeekdayRow, Member>;

// Figure I of the day list read from a month's sums.
template <size_t I>
FigureValue month_sum(const MonthRow& row) {
  return kDayFigures[I].value(row.sums);
}

// The month, its days, then every counter of the day list (all of it but
// the day key), under the day figures' keys.
template <size_t... I>
struct MonthFigureList {
  static constexpr Figure<MonthRow> list[] = {
      {"month", "Month", "The calendar month, YYYY-MM.", of_month<&MonthRow::month>},
      {"days", "Days", "Days of the period in the month (0 for a month the period passes over).",
       of_month<&MonthRow::days>},
      {kDayFigures[I].key, kDayFigures[I].label, kDayFigures[I].description,
       {FigureKind::count, &month_sum<I>}, kDayFigures[I].role}...,
  };
};
template <size_t... I>
MonthFigureList<(I + 1)...> month_figure_list(std::index_sequence<I...>);
inline constexpr auto& kMonthFigures =
    decltype(month_figure_list(std::make_index_sequence<std::size(kDayFigures) - 1>()))::list;

inline constexpr Figure<AreaMonthRow> kAreaMonthFigures[] = {
    {"tag", "Area", "The area tag.", of_area_month<&AreaStats::tag>},
    {"month", "Month", "The calendar month, YYYY-MM.", of_area_month<&AreaMonthRow::month>},
    {"echo_in", "Inbound echomail", "Inbound echomail of the area in the month (never 0).",
     of_area_month<&AreaMonthRow::echo_in>},
};

inline constexpr Figure<HourRow> kHourFigures[] = {
    {"hour", "Hour", "The hour of the day of the run begin line, 0 to 23.", of_hour<&HourRow::hour>},
    {"echo_in", "Inbound echomail", "Inbound echomail of the runs begun in that hour.",
     of_hour<&HourRow::echo_in>},
    {"runs", "Runs", "Runs begun in that hour.", of_hour<&HourRow::runs>},
};

inline constexpr Figure<WeekdayRow> kWeekdayFigures[] = {
    {"weekday", "Day", "The day of the week, Monday to Sunday.", of_weekday<&WeekdayRow::weekday>},
    {"days", "Days", "Days of the period on that day of the week whose hours are known.",
     of_weekday<&WeekdayRow::days>},
    {"echo_in", "Inbound echomail", "Their inbound echomail.", of_weekday<&WeekdayRow::echo_in>},
    {"echo_in_average", "Average", "Per day, rounded down.",
     of_weekday<&WeekdayRow::echo_in_average>},
    {"runs", "Runs", "Runs begun on those days.", of_weekday<&WeekdayRow::runs>},
};

// The counters of the period's totals: the mail first, then the runs and
// their times, each in the list's order.
inline std::vector<const Figure<DateStats>*> total_figures() {
  std::vector<const Figure<DateStats>*> figures;
  for (FigureRole role : {FigureRole::plain, FigureRole::runs})
    for (const Figure<DateStats>& figure : kDayFigures)
      if (figure.kind() == FigureKind::count && figure.role == role) figures.push_back(&figure);
  return figures;
}
