#include "csv/csv_files.h"

#include <algorithm>
#include <cstdio>

#include "output/utf8_text.h"
#include "reports/figure_lists.h"
#include "reports/percent.h"

std::string csv_text_cell(std::string_view text) {
  if (text.empty()) return csv_field(text);
  switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
      return csv_field("'" + std::string(text));
    default:
      return csv_field(text);
  }
}

std::string csv_field(std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

namespace {

// A record under construction: fields joined by commas, ended with CR LF.
// Text taken from a log or an areas file goes through `text`; figures and
// flags, which never begin with a formula character, through `cell`.
struct Record {
  std::string& out;
  bool first = true;
  void cell(std::string_view field) {
    if (!first) out += ',';
    first = false;
    out += field;
  }
  void text(std::string_view bytes) { cell(csv_text_cell(valid_utf8(bytes))); }
  void number(uint32_t value) { cell(std::to_string(value)); }
  void percent(float share) { cell(percent_text(share)); }
  void flag(bool value) { cell(value ? "true" : "false"); }
  ~Record() { out += "\r\n"; }
};

// The columns of a row's file: its figures in the list's order, its flags
// last.
template <typename Row, size_t N>
std::vector<const Figure<Row>*> csv_columns(const Figure<Row> (&list)[N]) {
  std::vector<const Figure<Row>*> columns = data_figures(list);
  std::stable_partition(columns.begin(), columns.end(), [](const Figure<Row>* figure) {
    return figure->kind() != FigureKind::flag;
  });
  return columns;
}

template <typename Row>
void header_cells(Record& r, const std::vector<const Figure<Row>*>& columns) {
  for (const Figure<Row>* figure : columns) r.cell(figure->key);
}

template <typename Row>
void figure_cells(Record& r, const std::vector<const Figure<Row>*>& columns, const Row& row) {
  for (const Figure<Row>* figure : columns) {
    FigureValue value = figure->value(row);
    switch (figure->kind()) {
      case FigureKind::text:
      case FigureKind::day:
      case FigureKind::marks:
        r.text(value.text);
        break;
      case FigureKind::optional_day:
        if (value.known)
          r.text(value.text);
        else
          r.cell("");
        break;
      case FigureKind::count:
        r.number(value.count);
        break;
      case FigureKind::optional_count:
        // An empty field where the figure is unknown.
        if (value.known)
          r.number(value.count);
        else
          r.cell("");
        break;
      case FigureKind::percent:
        r.percent(value.percent);
        break;
      case FigureKind::flag:
        r.flag(value.flag);
        break;
    }
  }
}

// A row held in the model, or the record a list of the model points at.
template <typename Row>
const Row& row_of(const Row& row) {
  return row;
}
template <typename Row>
const Row& row_of(const Row* row) {
  return *row;
}

// With --compare: a row's figures over the period before, after its own,
// each column the figure's key after "previous_".
template <typename Row>
struct PreviousColumns {
  const std::vector<const Row*>& before;  // by row, null where the period before had none
  const Row& none;                        // the figures of such a row
};

template <typename Row>
void previous_header_cells(Record& r, const std::vector<const Figure<Row>*>& columns) {
  for (const Figure<Row>* figure : columns) r.cell("previous_" + std::string(figure->key));
}

template <typename Row>
void previous_cells(Record& r, const std::vector<const Figure<Row>*>& columns,
                    const PreviousColumns<Row>& previous, size_t row) {
  const Row* before = row < previous.before.size() ? previous.before[row] : nullptr;
  figure_cells(r, columns, before ? *before : previous.none);
}

// A file of the header and, when `filled`, one record per row.
template <typename Row, size_t N, typename Rows>
std::string rows_file(const Figure<Row> (&list)[N], const Rows& rows, bool filled,
                      const PreviousColumns<Row>* previous = nullptr) {
  std::vector<const Figure<Row>*> columns = csv_columns(list);
  std::vector<const Figure<Row>*> compared = compared_figures(list);
  std::string text;
  {
    Record r{text};
    header_cells(r, columns);
    if (previous) previous_header_cells(r, compared);
  }
  if (filled)
    for (size_t i = 0; i < rows.size(); ++i) {
      Record r{text};
      figure_cells(r, columns, row_of<Row>(rows[i]));
      if (previous) previous_cells(r, compared, *previous, i);
    }
  return text;
}

}  // namespace

std::vector<CsvFile> csv_files(const ReportModel& model) {
  const ReportSelection& selected = model.selected;
  std::vector<CsvFile> files;
  files.push_back({std::string(kCsvFileNames[0]),
                   rows_file(kDayFigures, model.runtime.days, model.built && selected.runtime)});
  const CompareModel& compare = model.compare;
  PreviousColumns<NodeRow> nodes_before{compare.node_before, no_node_row()};
  PreviousColumns<AreaRow> areas_before{compare.area_before, no_area_row()};
  files.push_back({std::string(kCsvFileNames[1]),
                   rows_file(kNodeFigures, model.network.rows, model.built && selected.network,
                             compare.compared ? &nodes_before : nullptr)});
  files.push_back({std::string(kCsvFileNames[2]),
                   rows_file(kAreaFigures, model.traffic.rows, model.built && selected.traffic,
                             compare.compared ? &areas_before : nullptr)});

  // A record per address and area: the address as nodes.csv names it, then
  // the pair's figures.
  std::vector<const Figure<AreaDupes>*> columns = csv_columns(kPairFigures);
  std::string dupes;
  {
    Record r{dupes};
    r.cell(figure_named(kNodeFigures, "address").key);
    header_cells(r, columns);
  }
  if (model.built && selected.dupes)
    for (const DupeBlock& block : model.dupes.blocks)
      for (const AreaDupes& pair : block.areas) {
        Record r{dupes};
        r.text(block.node->address);
        figure_cells(r, columns, pair);
      }
  files.push_back({std::string(kCsvFileNames[3]), std::move(dupes)});

  const TrendsModel& trends = model.trends;
  files.push_back({std::string(kCsvFileNames[4]), rows_file(kMonthFigures, trends.months, true)});
  files.push_back(
      {std::string(kCsvFileNames[5]), rows_file(kAreaMonthFigures, trends.area_months, true)});
  files.push_back({std::string(kCsvFileNames[6]), rows_file(kHourFigures, trends.hours, true)});
  files.push_back(
      {std::string(kCsvFileNames[7]), rows_file(kWeekdayFigures, trends.weekdays, true)});
  return files;
}
