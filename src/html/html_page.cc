/*
 * Renders the whole statistics page as one string of HTML from the report model. render_html_page
 * writes the head with its content policy, then calls the section functions in reading order; they
 * append to the same string, so the order of calls is the order on the page. The traffic, network
 * and pair tables are described by compile-time lists of columns, from which table_head and
 * figure_cells make matching headings and cells. With a comparison, the earlier row is found by
 * the index of the current one and adds two last columns. Without log data only a short notice is
 * written.
 */
#include "html/html_page.h"

#include <algorithm>
#include <cstdio>

#include "html/html_text.h"
#include "html/page_parts.h"
#include "html/compare_sections.h"
#include "html/page_style.h"
#include "html/svg_charts.h"
#include "html/trends_sections.h"
#include "html/warnings_section.h"
#include "reports/duration_text.h"
#include "reports/figure_lists.h"
#include "reports/percent.h"

namespace {

constexpr size_t kTopAreas = 20;
constexpr size_t kLargestPairs = 1000;  // address and area pairs of the duplicate table

// A share as the report columns show it, with its sign.
std::string shown_percent(float share) { return percent_text(share) + "%"; }

// Decides whether a heading is marked as numeric. It must agree with the cells figure_cells writes
// for the same kind; days, marks and flags count as text here.
bool numeric(FigureKind kind) {
  return kind == FigureKind::count || kind == FigureKind::optional_count ||
         kind == FigureKind::percent;
}

// How the page shows a figure of a table's column.
enum class Show : uint8_t {
  value,          // its value
  bar,            // a share with its bar behind it (the plain value in a totals row)
  with_outbound,  // its value, and only with -w, as the text report shows it
};

// A column of one of the page's tables: which of a row's figures, how.
template <typename Row>
struct Column {
  // Points into one of the constexpr figure lists, which live as long as the program, so a column
  // can be a compile-time constant and the pointer stays valid.
  const Figure<Row>* figure;
  Show show = Show::value;
};

// The list is taken by reference so that the address stored is that of the list's own element, not
// of a copy. Being consteval, the search by key is done while compiling and costs nothing when a
// page is made.
template <typename Row, size_t N>
consteval Column<Row> column(const Figure<Row> (&list)[N], std::string_view key,
                             Show show = Show::value) {
  return {&figure_named(list, key), show};
}

// Both table_head and figure_cells ask this, and must be given the same outbound value, or the
// headings and the cells below them would no longer line up.
bool column_shown(Show show, bool outbound) { return show != Show::with_outbound || outbound; }

// <thead> of the column that names the row, then of the figures' columns.
template <typename Row, size_t N>
void table_head(std::string& out, std::string_view row_name, const Column<Row> (&columns)[N],
                bool outbound = false, bool compared = false) {
  out += "<thead><tr>";
  column_head(out, row_name, false);
  for (const Column<Row>& c : columns)
    if (column_shown(c.show, outbound)) column_head(out, c.figure->label, numeric(c.figure->kind()));
  // The two columns of the comparison come last, so a row has to call previous_cells after
  // figure_cells.
  if (compared) previous_heads(out);
  out += "</tr></thead>\n";
}

// The tables of the page: the figure that names a row, then the columns of
// figures in the page's order. Their headings are the figures' labels.
constexpr const Figure<AreaRow>& kTrafficHead = figure_named(kAreaFigures, "tag");
// The footer of traffic_section is written by hand in this order, so a column added, moved or
// removed here needs the same change there.
constexpr Column<AreaRow> kTrafficColumns[] = {
    column(kAreaFigures, "total"),   column(kAreaFigures, "average"),
    column(kAreaFigures, "dupes"),   column(kAreaFigures, "max_day"),
    column(kAreaFigures, "min_day"), column(kAreaFigures, "share_percent"),
    // The markers of the text report; the footnote below the table says
    // what they mean.
    column(kAreaFigures, "marks"),
};
constexpr const Figure<NodeRow>& kNetworkHead = figure_named(kNodeFigures, "address");
// The totals row goes through the same list by way of node_row, so a change here reaches the body
// and the footer together.
constexpr Column<NodeRow> kNetworkColumns[] = {
    column(kNodeFigures, "packet_bytes"),
    column(kNodeFigures, "echo_in"),
    column(kNodeFigures, "echo_sent", Show::with_outbound),
    column(kNodeFigures, "echo_dupes"),
    column(kNodeFigures, "netmail_in"),
    column(kNodeFigures, "share_percent"),
    column(kNodeFigures, "byte_share_percent", Show::bar),
};
// The duplicate pairs of every address, each named by its address.
constexpr Column<AreaDupes> kPairColumns[] = {
    column(kPairFigures, "area"),
    column(kPairFigures, "count"),
};

// Declared ahead because figure_cells calls it before its definition further down.
void share_cell(std::string& out, float percent);

// The cells of a row's figures; a totals row draws no bars.
template <typename Row, size_t N>
void figure_cells(std::string& out, const Column<Row> (&columns)[N], const Row& row,
                  bool outbound = false, bool totals = false) {
  for (const Column<Row>& c : columns) {
    // Skipped without an empty cell, since table_head leaves out the heading as well.
    if (!column_shown(c.show, outbound)) continue;
    FigureValue value = c.figure->value(row);
    switch (c.figure->kind()) {
      case FigureKind::text:
      case FigureKind::day:
      case FigureKind::optional_day:
        text_cell(out, value.text);
        break;
      case FigureKind::marks:
        // The marks are written as they are, without escaping.
        out += "<td class=\"marks\">";
        out += value.text;
        out += "</td>";
        break;
      case FigureKind::count:
        cell(out, value.count);
        break;
      case FigureKind::optional_count:
        // A count that is not known leaves its cell empty, so it cannot be read as a zero; the
        // cell itself must stay to keep the later columns in place.
        if (value.known)
          cell(out, value.count);
        else
          out += "<td></td>";
        break;
      case FigureKind::percent:
        if (c.show == Show::bar && !totals)
          share_cell(out, value.percent);
        else
          out += "<td>" + shown_percent(value.percent) + "</td>";
        break;
      case FigureKind::flag:
        out += value.flag ? "<td>yes</td>" : "<td>no</td>";
        break;
    }
  }
}

// Label, value and note are inserted without escaping, so they must be markup already, as the
// result of change_note is. An empty note leaves out its span.
void figure(std::string& out, std::string_view label, const std::string& value,
            const std::string& note = std::string()) {
  out += "<li><span class=\"label\">";
  out += label;
  out += "</span> <span class=\"value\">";
  out += value;
  out += "</span>";
  if (!note.empty()) out += " <span class=\"note\">" + note + "</span>";
  out += "</li>\n";
}

void run_heading(std::string& out, const RunModel& run, const PageContext& context) {
  out += "<header>\n<h1>EchoMail activity of ";
  append_escaped(out, run.system_address);
  out += "</h1>\n";
  if (!context.title.empty()) {
    out += "<p class=\"subtitle\">";
    append_escaped(out, context.title);
    out += "</p>\n";
  }
  out += "<p class=\"meta\">Period <time datetime=\"";
  // The attribute holds the day as the model has it, for programs, while day_label words the
  // visible text.
  append_escaped(out, run.first_day);
  out += "\">";
  out += day_label(run.first_day, true);
  out += "</time> to <time datetime=\"";
  append_escaped(out, run.last_day);
  out += "\">";
  out += day_label(run.last_day, true);
  out += "</time> \xC2\xB7 generated <time datetime=\"";
  append_escaped(out, context.generated);
  out += "\">";
  std::string shown = context.generated;
  // Only the visible copy is changed: 2024-05-01T12:30:00 is shown as 2024-05-01 12:30:00, while
  // the datetime attribute above keeps its T. The size is tested first so that index 10 exists.
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  append_escaped(out, shown);
  out += "</time></p>\n</header>\n";
}

// With --compare, the change of a key figure after its note.
std::string with_change(const std::string& note, const CompareModel& compare, uint32_t now,
                        uint32_t before) {
  // Without a comparison the note goes back unchanged, and the earlier count, which callers pass
  // in either case, is ignored.
  if (!compare.compared) return note;
  return note.empty() ? change_note(now, before) : note + " \xC2\xB7 " + change_note(now, before);
}

// A counter of the period's totals under the label of its day figure.
void total_figure(std::string& out, const Figure<DateStats>& day_figure, const DateStats& totals,
                  const CompareModel& compare, const std::string& note = std::string()) {
  // Both periods are read through the same figure and only its count is used, so the figure passed
  // in must be one that fills count.
  uint32_t now = day_figure.value(totals).count;
  figure(out, day_figure.label, count_text(now),
         with_change(note, compare, now, day_figure.value(compare.run.totals).count));
}

void key_figures(std::string& out, const RunModel& run, const CompareModel& compare) {
  const DateStats& f = run.totals;
  section_heading(out, "figures", "Key figures");
  out += "<ul class=\"figures\">\n";
  total_figure(out, figure_named(kDayFigures, "echo_in"), f, compare);
  // Inbound messages and duplicates are counted apart, so arrivals are their sum: 900 inbound and
  // 100 duplicates make 1000 arrivals, of which 10 percent are duplicates. With no arrivals the
  // share is set to 0 and no division is asked for.
  const uint32_t arrivals = f.echo_in + f.echo_dupes;
  float dupe_share = arrivals == 0 ? 0 : percent_of(f.echo_dupes, arrivals);
  total_figure(out, figure_named(kDayFigures, "echo_dupes"), f, compare,
               shown_percent(dupe_share) + " of arrivals");
  total_figure(out, figure_named(kDayFigures, "echo_sent"), f, compare);
  total_figure(out, figure_named(kDayFigures, "packets"), f, compare,
               count_text(f.packet_bytes) + " bytes");
  total_figure(out, figure_named(kDayFigures, "bundles"), f, compare,
               count_text(f.bundle_bytes) + " bytes");
  total_figure(out, figure_named(kDayFigures, "netmail_in"), f, compare);
  total_figure(out, figure_named(kDayFigures, "netmail_out"), f, compare);
  total_figure(out, figure_named(kDayFigures, "runs"), f, compare,
               duration_text(f.run_seconds) + " processing");
  figure(out, "Days", count_text(run.days), with_change("", compare, run.days, compare.run.days));
  out += "</ul>\n</section>\n";
}

// Over a long period the months are charted, and the days listed below.
void daily_section(std::string& out, const RuntimeModel& runtime, const TrendsModel& trends) {
  section_heading(out, "daily", "Daily traffic");
  // Both conditions are needed: a long period without any months in the trends would otherwise
  // have no chart, so it falls back to the daily one.
  if (runtime.days.size() > kMostDaysCharted && !trends.months.empty()) {
    append_monthly_chart(out, trends);
    append_daily_table(out, runtime.days);
  } else {
    append_daily_chart(out, runtime.days);
  }
  out += "</section>\n";
}

// Picks the areas with the most inbound echomail without touching the model: it sorts pointers to
// its rows, which must therefore stay in place until the chart is written.
void top_areas_section(std::string& out, const TrafficModel& traffic) {
  std::vector<const AreaRow*> busiest;
  for (const AreaRow& area : traffic.rows)
    if (!area.quiet) busiest.push_back(&area);
  // Stable, so areas with equal counts keep the order of the traffic rows and the same data gives
  // the same chart.
  std::stable_sort(busiest.begin(), busiest.end(),
                   [](const AreaRow* a, const AreaRow* b) {
                     return a->stats->echo_in > b->stats->echo_in;
                   });
  // Cut only after sorting, or the first rows would be kept instead of the busiest. The heading
  // uses the number of bars left, so 7 areas read as the 7 busiest.
  if (busiest.size() > kTopAreas) busiest.resize(kTopAreas);
  std::vector<ChartBar> bars;
  for (const AreaRow* area : busiest) bars.push_back({area->stats->tag, area->stats->echo_in});
  section_heading(out, "top", "Busiest areas");
  if (bars.empty())
    out += "<p>No area had traffic.</p>\n";
  else
    append_bar_chart(out, "top-chart",
                     "The " + std::to_string(bars.size()) + " busiest areas by inbound echomail",
                     "inbound", bars);
  out += "</section>\n";
}

void traffic_section(std::string& out, const TrafficModel& traffic, const CompareModel& compare) {
  section_heading(out, "traffic", "EchoMail traffic");
  open_table(out, "EchoMail traffic by area");
  out += "<caption class=\"notes\">" + std::to_string(traffic.listed) +
         (traffic.listed == 1 ? " area" : " areas") + " with traffic</caption>\n";
  table_head(out, kTrafficHead.label, kTrafficColumns, false, compare.compared);
  out += "<tbody>\n";
  // The index runs over all rows, quiet ones too, because compare.area_before is matched to
  // traffic.rows by position. A separate count of the rows written would pair areas with the wrong
  // earlier figures.
  for (size_t i = 0; i < traffic.rows.size(); ++i) {
    const AreaRow& area = traffic.rows[i];
    if (area.quiet) continue;
    out += "<tr>";
    row_head(out, kTrafficHead.value(area).text);
    figure_cells(out, kTrafficColumns, area);
    if (compare.compared) {
      // A null entry means there is no earlier row for the area; it counts as 0 before, which
      // change_text shows as new when the area has inbound mail now.
      const AreaRow* before = compare.area_before[i];
      previous_cells(out, area.stats->echo_in, before ? before->stats->echo_in : 0);
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr><th scope=\"row\">All areas</th>";
  cell(out, traffic.total_in);
  cell(out, traffic.total_average);
  cell(out, traffic.total_dupes);
  const uint32_t dupe_marked = traffic.dupe_marked;
  const uint32_t no_inbound_marked = traffic.no_inbound_marked;
  // Fills the rest of the seven columns: no busiest or quietest day for the sum, the whole as its
  // share, and no marks.
  out += "<td></td><td></td><td>100.00%</td><td></td>";
  if (compare.compared) previous_cells(out, traffic.total_in, compare.traffic.total_in);
  out += "</tr></tfoot>\n</table></div>\n";
  // Each mark is explained only when some area carries it, and the line break appears only when
  // both explanations do.
  if (dupe_marked != 0 || no_inbound_marked != 0) {
    out += "<p class=\"notes\">";
    if (dupe_marked != 0)
      out += "! = duplicates (in " + std::to_string(dupe_marked) +
             (dupe_marked == 1 ? " area)" : " areas)");
    if (dupe_marked != 0 && no_inbound_marked != 0) out += "<br>";
    if (no_inbound_marked != 0)
      out += "# = no inbound traffic but local or duplicate traffic exists (in " +
             std::to_string(no_inbound_marked) + (no_inbound_marked == 1 ? " area)" : " areas)");
    out += "</p>\n";
  }
  out += "</section>\n";
}

// The cell of a share with its bar, which the style sheet draws behind the
// figure from the custom property: one attribute rather than a drawing in
// each of thousands of rows.
void share_cell(std::string& out, float percent) {
  char width[32];
  // Only the width of the bar is clamped, so that it cannot leave its cell; the figure shown below
  // is the share as given. A share of 12.34 gives --share:12.3. The longest result, 100.0, fits
  // the buffer easily.
  std::snprintf(width, sizeof width, "%.1f", std::clamp(static_cast<double>(percent), 0.0, 100.0));
  out += "<td class=\"bar\" style=\"--share:";
  out += width;
  out += "\">";
  out += shown_percent(percent);
  out += "</td>";
}

// A row of the network table; the totals row has no bar. With --compare,
// its packet bytes before and their change.
void node_row(std::string& out, const NodeRow& row, bool outbound, bool totals,
              const NodeRow* before = nullptr) {
  out += "<tr>";
  row_head(out, kNetworkHead.value(row).text);
  figure_cells(out, kNetworkColumns, row, outbound, totals);
  // The pointer also says whether the table has the columns of the comparison, so a compared table
  // must pass a row for every address, even one without earlier figures.
  if (before) previous_cells(out, row.stats->packet_bytes, before->stats->packet_bytes);
  out += "</tr>\n";
}

void network_section(std::string& out, const NetworkModel& network, bool outbound,
                     const CompareModel& compare) {
  section_heading(out, "network", "Inbound distribution");
  open_table(out, "Inbound distribution by address");
  table_head(out, kNetworkHead.label, kNetworkColumns, outbound, compare.compared);
  out += "<tbody>\n";
  for (size_t i = 0; i < network.rows.size(); ++i) {
    if (!network.rows[i].listed) continue;
    const NodeRow* before = nullptr;
    if (compare.compared)
      before = compare.node_before[i] ? compare.node_before[i] : &no_node_row();
    node_row(out, network.rows[i], outbound, false, before);
  }
  out += "</tbody>\n<tfoot>";
  // The totals are dressed up as one more address, so that node_row lays them out with the same
  // columns as the body. The rows only point to their stats, so sums and sums_before must outlive
  // the call.
  NodeStats sums;
  sums.address = "Totals";
  sums.packet_bytes = network.packet_bytes;
  sums.echo_in = network.echo_in;
  sums.echo_sent = network.echo_sent;
  sums.echo_dupes = network.echo_dupes;
  sums.netmail_in = network.netmail_in;
  NodeRow totals;
  totals.stats = &sums;
  totals.share_percent = 100;
  // With no bytes at all there is no whole to take a share of, so the byte share is 0 and not 100.
  totals.byte_share_percent = network.packet_bytes == 0 ? 0 : 100;
  // Only the packet bytes are filled in, as node_row reads nothing else from the earlier row.
  NodeStats sums_before;
  sums_before.packet_bytes = compare.network.packet_bytes;
  NodeRow totals_before;
  totals_before.stats = &sums_before;
  node_row(out, totals, outbound, true, compare.compared ? &totals_before : nullptr);
  out += "</tfoot>\n</table></div>\n</section>\n";
}

void dupes_section(std::string& out, const DuplicateModel& dupes) {
  section_heading(out, "dupes", "Duplicates");
  if (dupes.blocks.empty()) {
    out += "<p>No duplicates found.</p>\n</section>\n";
    return;
  }
  // One row per address, then the address and area pairs, the largest
  // first: a busy year has tens of thousands of them, which the text report,
  // the JSON document and the CSV files hold in full.
  struct Pair {
    // Borrowed from the model's node, which saves a copy of the address for each pair and ties the
    // pairs to the model's lifetime.
    const std::string* address;
    AreaDupes area;
  };
  std::vector<Pair> pairs;
  open_table(out, "Duplicates by address");
  out += "<thead><tr>";
  column_head(out, kNetworkHead.label, false);
  column_head(out, "Areas", true);
  column_head(out, "Duplicates", true);
  out += "</tr></thead>\n";
  out += "<tbody>\n";
  for (const DupeBlock& block : dupes.blocks) {
    uint32_t sum = 0;
    for (const AreaDupes& area : block.areas) {
      sum += area.count;
      // Collected while the first table is written, so one pass over the blocks serves both
      // tables.
      pairs.push_back({&block.node->address, area});
    }
    out += "<tr>";
    row_head(out, block.node->address);
    cell(out, block.areas.size());
    cell(out, sum);
    out += "</tr>\n";
  }
  out += "</tbody>\n<tfoot><tr><th scope=\"row\">Total</th>";
  // Counts pairs, not distinct areas: two addresses with 3 and 2 areas give 5 even when they share
  // some. It matches the sum of the column above only because pairs has not been cut yet.
  cell(out, pairs.size());
  cell(out, dupes.total);
  out += "</tr></tfoot>\n</table></div>\n";

  // Pairs with equal counts stay in the order of the blocks, which also settles which of them
  // survive the cut below.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.area.count > b.area.count; });
  // Taken before the cut so that the note can tell the full number: 1500 pairs read as the 1000
  // largest of 1500, while exactly 1000 pairs are all listed without a note.
  const size_t total_pairs = pairs.size();
  if (pairs.size() > kLargestPairs) pairs.resize(kLargestPairs);
  out += "<h3>By address and area</h3>\n";
  if (total_pairs > pairs.size())
    out += "<p class=\"notes\">The " + std::to_string(pairs.size()) + " largest of " +
           std::to_string(total_pairs) +
           "; the text report, the JSON document and dupes.csv hold them all.</p>\n";
  open_table(out, "Duplicates by address and area");
  table_head(out, kNetworkHead.label, kPairColumns);
  out += "<tbody>\n";
  for (const Pair& pair : pairs) {
    out += "<tr>";
    row_head(out, *pair.address);
    figure_cells(out, kPairColumns, pair.area);
    out += "</tr>\n";
  }
  out += "</tbody>\n</table></div>\n</section>\n";
}

// Tags are plain text and are escaped here, so callers pass them as they are.
void tag_list(std::string& out, const std::vector<std::string>& tags) {
  out += "<ul class=\"tags\">\n";
  for (const std::string& tag : tags) {
    out += "<li>";
    append_escaped(out, tag);
    out += "</li>\n";
  }
  out += "</ul>\n";
}

void zero_section(std::string& out, const ZeroTrafficModel& zero) {
  section_heading(out, "zero", "Zero traffic");
  std::string count = std::to_string(zero.tags.size()) + " of " +
                      std::to_string(zero.area_count) + " areas";
  // The wording follows the threshold. With 4, listed areas had 4 or fewer messages, and an empty
  // list means that all had 5 or more; with 0, the texts speak of no traffic and of 1 or more. The
  // 1ull widens the sum to 64 bits, so a threshold at the top of the 32-bit range does not wrap to
  // 0.
  if (zero.tags.empty())
    out += "<p>All " + std::to_string(zero.area_count) + " areas had " +
           std::to_string(zero.threshold + 1ull) + " or more messages.</p>\n";
  else if (zero.threshold != 0)
    out += "<p>" + count + " had traffic of " + std::to_string(zero.threshold) +
           " or fewer messages during the period.</p>\n";
  else
    out += "<p>" + count + " had no traffic during the period.</p>\n";
  if (!zero.areas_loaded)
    out += "<p class=\"notes\">The areas file was not read: areas without any traffic "
           "are missing from this list.</p>\n";
  if (!zero.tags.empty()) tag_list(out, zero.tags);
  out += "</section>\n";
}

void unknown_section(std::string& out, const std::vector<std::string>& tags) {
  section_heading(out, "unknown", "Areas missing from the areas file");
  // The early return has to close the section itself, as the end of the function is not reached.
  if (tags.empty()) {
    out += "<p>Every area with traffic is in the areas file.</p>\n</section>\n";
    return;
  }
  out += "<p>" + std::to_string(tags.size()) +
         (tags.size() == 1 ? " area has" : " areas have") +
         " traffic but no line in the areas file.</p>\n";
  tag_list(out, tags);
  out += "</section>\n";
}

}  // namespace

// Builds the page from a model that is only read. The sections of a built model depend on what was
// selected and on which figures exist, so the model's parts must be filled to match their flags.
std::string render_html_page(const ReportModel& model, const PageContext& context) {
  const RunModel& run = model.run;
  std::string out;
  // A guess at the final size, to save regrowing the string: 100 areas, 50 addresses and 30 days
  // reserve 65536 + 22000 + 15000 + 9000 = 111536 bytes. A longer page still fits, as the string
  // grows when needed.
  out.reserve(64 * 1024 + model.traffic.rows.size() * 220 + model.network.rows.size() * 300 +
              model.runtime.days.size() * 300);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing but the page itself may load: no request leaves it.
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'; img-src data:; script-src '";
  // A browser runs the inline script only if its text has this hash, so kSortScript and the hash
  // must be changed together. Inline styles are allowed as a whole because share_cell puts a style
  // attribute on its cells, besides the style sheet in the head.
  out += kSortScriptHash;
  out += "'\">\n<meta name=\"generator\" content=\"";
  append_escaped(out, context.program);
  out += "\">\n<title>EchoMail statistics";
  // The address and the days are filled only for a built model, so the title stops before them
  // otherwise.
  if (model.built) {
    out += " of ";
    append_escaped(out, run.system_address);
    out += ", ";
    append_escaped(out, run.first_day);
    out += " to ";
    append_escaped(out, run.last_day);
  }
  out += "</title>\n<style>";
  out += kPageStyle;
  out += "</style>\n</head>\n<body>\n<main>\n";

  if (!model.built) {
    // A page all the same, so that a published page never goes on showing
    // the figures of an earlier run.
    out += "<header>\n<h1>EchoMail activity</h1>\n<p class=\"meta\">generated <time datetime=\"";
    append_escaped(out, context.generated);
    out += "\">";
    append_escaped(out, context.generated);
    out += "</time></p>\n</header>\n<p>No log data found.</p>\n";
  } else {
    run_heading(out, run, context);
    warnings_section(out, model.last_days);
    key_figures(out, run, model.compare);
    if (model.selected.runtime) daily_section(out, model.runtime, model.trends);
    // The months and the hours depend on the trends holding them, not on the selection of reports.
    if (!model.trends.months.empty()) append_months_section(out, model.trends);
    if (model.trends.hours_counted) append_hours_section(out, model.trends);
    if (model.selected.traffic) {
      top_areas_section(out, model.traffic);
      traffic_section(out, model.traffic, model.compare);
      if (model.compare.compared) rising_falling_section(out, model.compare);
    }
    if (model.selected.network)
      network_section(out, model.network, context.show_outbound, model.compare);
    if (model.selected.dupes) dupes_section(out, model.dupes);
    if (model.selected.zero) zero_section(out, model.zero);
    // The section speaks of lines in the areas file, so it is written only when that file was
    // read.
    if (run.areas_loaded) unknown_section(out, run.unknown_areas);
  }

  out += "<footer>Made by ";
  append_escaped(out, context.program);
  out += ".</footer>\n</main>\n<script>";
  // Nothing may be added between the script tags, not even a line feed, because the hash covers
  // all the text between them.
  out += kSortScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}
