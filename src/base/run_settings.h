// Every option of one run, with its default. Filled by the command line
// before any stage runs; read by nearly every stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Flags are counters: each switch adds one, and a flag is on when not zero.
using Flag = int16_t;

// Longest path-valued setting (log pattern, areas file, report file,
// message directory, history names), in characters.
constexpr size_t kMaxPathLength = 4095;
constexpr size_t kMaxTitleLength = 255;
constexpr size_t kMaxNameLength = 35;  // from and to names of messages

struct RunSettings {
  int16_t debug_level = 0;                  // -q, once per switch
  Flag write_report_file = 0;               // -o; on when neither -o nor -m
  std::string report_file = "CAIRNLOG.RPT";  // -o
  Flag message_mode = 0;                    // -m
  std::string message_dir;                  // -m, as given
  std::string from_name = "CAIRNLog v1.0";  // -u
  std::string to_name = "All";              // -x
  std::string title;                        // -t
  char filler = ' ';                        // -f: fill character of report rows
  std::string areas_file = "AREAS.BBS";     // -a (a pattern)
  std::string log_file = "CAIRN.LOG";       // the first log file argument (a pattern)
  Flag log_file_given = 0;                  // log file arguments present
  Flag delete_logs = 0;                     // -k
  std::string history_in = "CAIRNLOG.DAT";  // -i with a name (a pattern)
  Flag read_history = 0;                    // -i
  std::string history_out = "CAIRNLOG.DAT"; // -l with a name
  Flag write_history = 0;                   // -l
  char area_sort = 'N';                     // -s: N, A, D, I or 0
  char dupe_sort = 'N';                     // -d: N or C
  char net_sort = 'P';                      // -n: P, D, I, N, O or 0
  Flag report_runtime = 1;                  // -r r
  Flag report_network = 1;                  // -r n
  Flag report_dupes = 1;                    // -r d
  Flag report_traffic = 1;                  // -r t
  Flag report_zero = 1;                     // -r z
  Flag show_outbound = 0;                   // -w
  uint32_t zero_threshold = 0;              // -z: traffic at or below counts as none
  // Every log file argument in the order given ("-" is standard input);
  // empty when none was given, and then log_file is the one pattern.
  std::vector<std::string> log_patterns;
  uint32_t top_rows = 0;                    // --top: rows the network, duplicate and traffic
                                            // reports list; 0 lists every row
  Flag period_selected = 0;                 // --from, --to, --days, --period given
  int32_t period_first = 0;                 // --from, --days, --period: first day in (day 0 is 1970-01-01)
  int32_t period_last = 0;                  // --to, --days, --period: last day in
  Flag period_open_first = 0;               // --to without --from: the period's first day is the data's
  Flag period_open_last = 0;                // --from without --to: its last day is the data's
  Flag compare = 0;                         // --compare: the period before beside the period
  Flag previous_named = 0;                  // --compare --period: previous_first/last hold the
  int32_t previous_first = 0;               // period before it by name (else the same number
  int32_t previous_last = 0;                // of days just before the period)
  uint32_t silent_days = 7;                 // --silent-days: links and areas silent this long are named
  std::string unparsed_file;                // --unparsed: where the lines not understood go
  std::string echomail_address;             // --echomail: zone:net/node[.point]; empty: plain parts
  uint16_t echomail_net = 0;                // --echomail: the header's origin net
  uint16_t echomail_node = 0;               // --echomail: the header's origin node
  std::string origin_text = "CAIRNLog statistics";  // --origin
  std::string charset = "CP437 2";          // --charset: the CHRS line's value
  std::string echotoss_file;                // --echotoss
  std::string echotoss_area;                // --area: the line added to the echotoss file
  std::string json_file;                    // --json: the document's file, "-" for standard output
  Flag write_json = 0;                      // --json
  std::string csv_dir;                      // --csv: the folder of the CSV files
  Flag write_csv = 0;                       // --csv
  int16_t threads = 0;                      // --threads: log parsing threads; 0 for the default
  int64_t chunk_size = 0;                   // --chunk-size: least bytes a thread takes; 0 default
  std::string html_file;                    // --html: the statistics page, when given
  Flag trends = 0;                          // --trends: the trends report after the five
  // CAIRNLOG_PARALLEL_COUNTS in the environment: where the log stage writes
  // how it read the logs (log/parallel_counts.h); empty for nowhere.
  std::string parallel_counts_file;
};

// Whether the run counts the hours of the day into its outputs and keeps
// them in the history blocks it appends. Every run does, so that a nightly
// job's history can answer the trends asked of it later; only the trends
// report and its console line wait for --trends.
inline bool hours_kept(const RunSettings&) { return true; }
