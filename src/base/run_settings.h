// Every option of one run, with its default. Filled by the command line
// before any stage runs; read by nearly every stage.
#pragma once

#include <cstdint>
#include <string>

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
  std::string message_dir;                  // -m; "/" appended by the message series
  std::string from_name = "CAIRNLog v1.0";  // -u
  std::string to_name = "All";              // -x
  std::string title;                        // -t
  char filler = ' ';                        // -f: fill character of report rows
  std::string areas_file = "AREAS.BBS";     // -a (a pattern)
  Flag areas_loaded = 0;                    // set once the areas files were read
  std::string log_file = "CAIRN.LOG";       // log file argument (a pattern)
  Flag log_file_given = 0;                  // log file argument present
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
  std::string html_file;                    // --html: the statistics page, when given
};
