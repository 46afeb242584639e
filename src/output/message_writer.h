// The message series: the report as numbered FTS-0001 stored messages
// (N.msg files) in the message directory, one file per part. Every part is
// made whole under a temporary name first; the series is published (each
// part linked to the number after the highest present) only once every
// output of the run is made. Every file of the folder is reached through
// the folder's descriptor, never through a symbolic link.
#pragma once

#include <array>
#include <set>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/run_settings.h"
#include "output/report_context.h"
#include "platform/made_files.h"

constexpr size_t kMessageHeaderSize = 190;

// A part laid out in its temporary file, not yet published under a number.
struct MessagePart {
  std::string temp_name;  // the temporary file's name in the message folder
  int16_t part_number = 0;
  std::string title;      // report_title_text when it started
  std::time_t time = 0;   // the header's date and time
  uint32_t serial = 0;    // echomail: its message identifier
  size_t place = 0;       // where its console line goes
  unsigned long long inode = 0;
};

// The message folder, reached through its descriptor.
struct MessageFolder {
  int fd = -1;
  std::string dir;     // the message directory as part paths start with it
  std::string path;    // its operating system path, "" or ending in '/'
  std::unordered_set<std::string> taken;  // lower-case names of its entries ending in .msg
  int16_t highest = 1;  // the highest number present, then the last one taken
  // The number of each N.msg present by its inode, once a part is looked
  // for among them (a dead run's, maybe linked already).
  std::unordered_map<unsigned long long, int16_t> numbers_by_inode;
  bool inodes_read = false;
};

struct MessageWriter {
  Flag message_part_open = 0;          // a part is open
  int16_t message_part_number = 0;     // parts started in this run; the first is 1
  bool write_failed = false;           // a part could not be made: no further parts
  bool folder_read = false;            // the folder was opened, when the first part started
  MessageFolder folder;
  int part_fd = -1;                    // the open part's temporary file
  std::string part_text;               // the open part's text, written when it ends
  MessagePart part;                    // the open part
  std::vector<MessagePart> parts;      // parts ended, made, not yet published
  uint32_t last_serial = 0;            // echomail: the last serial given out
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
// open; dropped after a part could not be made.
void message_text(ReportContext& out, std::string_view text);
// Ends the open part: ends its last line, closes it with a NUL and writes
// it under its temporary name. Does nothing when none is open.
void message_end_part(ReportContext& out);
// Ends an open part and starts the next under a temporary name.
void message_start_part(ReportContext& out);
// Ends the run's message output: the parts are made whole (in echomail
// mode with their place in the series, and the serial file beside them)
// and added to `made` in the order they are published.
void message_finish_series(ReportContext& out, MadeFiles& made);

// Opens the folder of a message directory (as -m gives it); false with
// errno set.
bool open_message_folder(MessageFolder& folder, std::string_view dir);
void close_message_folder(MessageFolder& folder);
// Reads the folder: the highest number present and the names taken.
void scan_message_folder(MessageFolder& folder);
// Publishes a made part under the number after the highest present (or the
// next free one); the number it got, 0 (with `error`) when it got none.
// With `maybe_linked`, a part linked already (by a killed run) is known by
// its inode and keeps its number.
int16_t publish_message_part(MessageFolder& folder, const MadeFile& part, bool maybe_linked,
                             int& error);
// The console line of a published part.
std::string message_part_line(const MadeFile& part, int16_t number);
// Appends the echotoss line; a file in the message folder itself is reached
// through the folder. False when it could not be written.
bool append_echotoss(const MessageFolder& folder, const std::string& path,
                     const std::string& line);
// The size of the echotoss file, reached the same way; 0 when it is missing
// or cannot be read.
int64_t echotoss_size(const MessageFolder& folder, const std::string& path);
// Whether the echotoss file holds `line` at `offset`: a line appended by a
// run killed before it could record that.
bool echotoss_holds(const MessageFolder& folder, const std::string& path, int64_t offset,
                    const std::string& line);
// Removes the temporary files of dead runs from the folder, but those in
// `keep` (operating system paths as canonical_path gives them).
void remove_stale_message_files(const MessageFolder& folder, const std::set<std::string>& keep);
