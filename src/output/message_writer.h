// The message series: the report as numbered FTS-0001 stored messages
// (N.msg files) in the message directory, one file per part. A part is
// written under a temporary name and gets its N.msg name only once it is
// whole on disk; in echomail mode the whole series is laid out first and
// stored after its last part.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/run_settings.h"
#include "output/report_context.h"

constexpr size_t kMessageHeaderSize = 190;

// A part laid out in its temporary file, not yet stored under its number.
struct MessagePart {
  std::string temp_path;  // operating system path of the temporary file
  std::string path;       // as the console shows it: MSGS/2.MSG
  int16_t number = 0;     // the number chosen when it started
  int numbers_tried = 0;  // numbers looked at to choose it (10 at most for a part)
  int16_t part_number = 0;
  std::string title;      // report_title_text when it started
  std::time_t time = 0;   // the header's date and time
  uint32_t serial = 0;    // echomail: its message identifier
};

struct MessageWriter {
  Flag message_part_open = 0;          // a part is open
  int16_t message_part_number = 0;     // parts started in this run; the first is 1
  int16_t highest_message_number = 0;  // highest number present, then the last one taken
  std::string part_path;               // the open part, as the console shows it
  bool write_failed = false;           // a part could not be written: no further parts
  // The folder is read once, when the first part starts.
  bool folder_read = false;
  std::string dir;                          // the message directory as part paths start with it
  std::string folder;                       // its operating system path, "" or ending in '/'
  std::unordered_set<std::string> taken;    // lower-case names of its entries ending in .msg
  int part_fd = -1;                         // the open part's temporary file
  std::string part_text;                    // the open part's text, written when it ends
  MessagePart part;                         // the open part
  std::vector<MessagePart> waiting;         // echomail: parts ended, not yet stored
  uint32_t last_serial = 0;                 // echomail: the last serial given out
  bool names_to_sync = false;               // parts got names not yet flushed to disk
};

// What a message header carries besides the time.
struct MessageHeaderFields {
  std::string_view from_name;
  std::string_view to_name;
  std::string_view subject;
  int16_t net = 0;          // destination net
  int16_t node = 0;         // destination node
  int16_t origin_net = 0;
  int16_t origin_node = 0;
  int16_t part_number = 0;  // its units digit replaces those of minutes and seconds
};

// The 190 header bytes, little-endian, for the given local time.
std::array<uint8_t, kMessageHeaderSize> build_message_header(const MessageHeaderFields& fields,
                                                             const std::tm& local);

// The time a part started at `now` is dated: the units digits of its minutes
// and seconds replaced by the part number's, and 600 seconds earlier when
// that would lie after `now`.
std::time_t message_part_time(std::time_t now, int16_t part_number);

// "(part n) title for address", cut to the subject's 71 characters; with
// `total` not 0 it ends in " [n/total]", the title cut first to make room.
std::string message_subject(int16_t part_number, std::string_view title,
                            std::string_view address, int total);

// Bytes of report text the open part holds; 0 when none is open.
size_t message_part_text_size(const MessageWriter& messages);

// Appends the text to the current part, starting a part first when none is
// open; dropped after a part could not be written.
void message_text(ReportContext& out, std::string_view text);
// Ends the open part: ends its last line, closes it with a NUL and writes
// it; a plain part is then stored. Does nothing when none is open.
void message_end_part(ReportContext& out);
// Ends an open part, chooses the next number, creates the temporary file.
void message_start_part(ReportContext& out);
// Ends the run's message output: stores the parts of an echomail series and
// notes the area in the echotoss file (plain parts are stored as they end),
// and flushes the folder's new names to disk.
void message_store_series(ReportContext& out);
