// The message series: the report as numbered FTS-0001 stored messages
// (N.msg files) in the message directory, one file per part.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "base/run_settings.h"
#include "output/report_context.h"

constexpr size_t kMessageHeaderSize = 190;

struct MessageWriter {
  Flag message_part_open = 0;          // part_file is open for writing
  FILE* part_file = nullptr;           // the open part, binary
  int16_t message_part_number = 0;     // parts started in this run; the first is 1
  int16_t highest_message_number = 0;  // result of the last directory scan
  std::string part_path;               // as the console shows it: MSGS/2.MSG
  bool write_failed = false;           // a write to a part file failed
  std::string dir;                     // the message directory as part paths start with it
};

// What a message header carries besides the time.
struct MessageHeaderFields {
  std::string_view from_name;
  std::string_view to_name;
  std::string_view subject;
  int16_t net = 0;
  int16_t node = 0;
  int16_t part_number = 0;  // its units digit replaces those of minutes and seconds
};

// The 190 header bytes, little-endian, for the given local time.
std::array<uint8_t, kMessageHeaderSize> build_message_header(const MessageHeaderFields& fields,
                                                             const std::tm& local);

// Appends the text to the current part, starting a part first when none is open.
void message_text(ReportContext& out, std::string_view text);
// Ends the open part (one NUL byte, file closed); does nothing when none is open.
void message_end_part(ReportContext& out);
// Ends an open part, finds the next number, creates the file and writes its header.
void message_start_part(ReportContext& out);
// Sets highest_message_number from the *.MSG files of the message directory
// (and `dir` from the settings).
void message_scan_numbers(ReportContext& out);
