#include "csv/csv_files.h"

#include <cstdio>
#include <initializer_list>

#include "output/utf8_text.h"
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

void header(std::string& out, std::initializer_list<const char*> names) {
  Record r{out};
  for (const char* name : names) r.cell(name);
}

}  // namespace

std::vector<CsvFile> csv_files(const ReportModel& model) {
  const ReportSelection& selected = model.selected;
  std::vector<CsvFile> files;

  std::string days;
  header(days, {"day", "runs", "run_seconds", "echo_in", "echo_sent", "echo_dupes", "packets",
                "packet_bytes", "bundles", "bundle_bytes", "netmail_in", "netmail_out"});
  if (model.built && selected.runtime)
    for (const DateStats* day : model.runtime.days) {
      const DateStats& d = *day;
      Record r{days};
      r.text(d.date);
      for (uint32_t v : {d.run_count, d.run_seconds, d.echo_in, d.echo_sent, d.echo_dupes,
                         d.packet_count, d.packet_bytes, d.bundle_count, d.bundle_bytes,
                         d.netmail_in, d.netmail_out})
        r.number(v);
    }
  files.push_back({"days.csv", std::move(days)});

  std::string nodes;
  header(nodes, {"address", "packets", "packet_bytes", "dest_bytes", "echo_in", "echo_sent",
                 "echo_dupes", "netmail_in", "netmail_out", "share_percent", "listed"});
  if (model.built && selected.network)
    for (const NodeRow& row : model.network.rows) {
      const NodeStats& n = *row.stats;
      Record r{nodes};
      r.text(n.address);
      for (uint32_t v : {n.packet_count, n.packet_bytes, n.dest_bytes, n.echo_in, n.echo_sent,
                         n.echo_dupes, n.netmail_in, n.netmail_out})
        r.number(v);
      r.percent(row.share_percent);
      r.flag(row.listed);
    }
  files.push_back({"nodes.csv", std::move(nodes)});

  std::string areas;
  header(areas, {"tag", "total", "sent", "dupes", "average", "max_day", "min_day",
                 "share_percent", "links", "quiet"});
  if (model.built && selected.traffic)
    for (const AreaRow& a : model.traffic.rows) {
      Record r{areas};
      r.text(a.stats->tag);
      for (uint32_t v : {a.stats->echo_in, a.stats->echo_sent, a.stats->echo_dupes, a.average,
                         a.max_day, a.min_day})
        r.number(v);
      r.percent(a.share_percent);
      // An empty field where the areas file was not read.
      if (a.links)
        r.number(*a.links);
      else
        r.cell("");
      r.flag(a.quiet);
    }
  files.push_back({"areas.csv", std::move(areas)});

  std::string dupes;
  header(dupes, {"address", "area", "count"});
  if (model.built && selected.dupes)
    for (const DupeBlock& block : model.dupes.blocks)
      for (const AreaDupes& d : block.areas) {
        Record r{dupes};
        r.text(block.node->address);
        r.text(d.area);
        r.number(d.count);
      }
  files.push_back({"dupes.csv", std::move(dupes)});
  return files;
}
