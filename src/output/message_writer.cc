#include "output/message_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "output/report_writer.h"
#include "stats/text_scan.h"

constexpr size_t kNameField = 36;      // from and to: 35 characters and the NUL
constexpr size_t kSubjectField = 72;   // 71 characters and the NUL
constexpr uint16_t kLocalAttribute = 0x0100;
constexpr int16_t kHighestNumber = 32767;
constexpr int kCreateAttempts = 10;    // names taken by another program meanwhile

static const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};

static void put_text(std::array<uint8_t, kMessageHeaderSize>& h, size_t offset, size_t field,
                     std::string_view text) {
  size_t n = std::min(text.size(), field - 1);
  std::memcpy(h.data() + offset, text.data(), n);
}

static void put_word(std::array<uint8_t, kMessageHeaderSize>& h, size_t offset, uint16_t value) {
  h[offset] = static_cast<uint8_t>(value & 0xff);
  h[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::array<uint8_t, kMessageHeaderSize> build_message_header(const MessageHeaderFields& fields,
                                                             const std::tm& local) {
  std::array<uint8_t, kMessageHeaderSize> h{};
  put_text(h, 0, kNameField, fields.from_name);
  put_text(h, 36, kNameField, fields.to_name);
  put_text(h, 72, kSubjectField, fields.subject);

  // The units digits of minutes and seconds carry the part number, so the
  // parts of one run differ in their dates.
  int u = fields.part_number % 10;
  if (u < 0) u = -u;
  int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char date[64];
  std::snprintf(date, sizeof date, "%02d %3.3s %02d  %02d:%01d%01d:%01d%01d", local.tm_mday,
                kMonthNames[month], (local.tm_year + 1900) % 100, local.tm_hour,
                local.tm_min / 10, u, local.tm_sec / 10, u);
  put_text(h, 144, 20, date);

  uint16_t net = static_cast<uint16_t>(fields.net);
  uint16_t node = static_cast<uint16_t>(fields.node);
  put_word(h, 164, 0);     // times read
  put_word(h, 166, node);  // destination node
  put_word(h, 168, node);  // origin node
  put_word(h, 170, 0);     // cost
  put_word(h, 172, net);   // origin net
  put_word(h, 174, net);   // destination net
  int minute = 10 * (local.tm_min / 10) + u;
  int second = 10 * (local.tm_sec / 10) + u;
  uint16_t packed_date = static_cast<uint16_t>(((local.tm_year + 1900 - 1980) << 9) |
                                               ((month + 1) << 5) | local.tm_mday);
  uint16_t packed_time =
      static_cast<uint16_t>((local.tm_hour << 11) | (minute << 5) | (second / 2));
  put_word(h, 176, packed_date);
  put_word(h, 178, packed_time);
  put_word(h, 180, packed_date);
  put_word(h, 182, packed_time);
  put_word(h, 184, 0);  // reply to
  put_word(h, 186, kLocalAttribute);
  put_word(h, 188, 0);  // next reply
  return h;
}

// The message directory as part paths are formed from it: on POSIX one that
// ends in neither separator gets "/"; an empty one is the current directory.
static void complete_message_dir(std::string& dir) {
  if (!dir.empty() && !is_path_separator(dir.back())) dir += '/';
}

static int16_t message_number_of(std::string_view name) {
  ScanCursor c = scan_cursor(name);
  return static_cast<int16_t>(static_cast<uint16_t>(read_signed_decimal(c)));
}

void message_scan_numbers(ReportContext& out) {
  MessageWriter& messages = out.messages;
  messages.dir = out.settings.message_dir;
  complete_message_dir(messages.dir);
  // Names only: the directory is scanned before every part.
  std::vector<std::string> found = find_file_names(messages.dir + "*.MSG");
  messages.highest_message_number = 1;
  if (found.empty()) return;
  messages.highest_message_number = message_number_of(found[0]);
  for (size_t i = 1; i < found.size(); ++i) {
    int16_t number = message_number_of(found[i]);
    if (number > messages.highest_message_number) messages.highest_message_number = number;
  }
}

void message_start_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  message_end_part(out);
  FILE* file = nullptr;
  std::string path;
  for (int attempt = 0; attempt < kCreateAttempts && !file; ++attempt) {
    message_scan_numbers(out);
    if (messages.highest_message_number >= kHighestNumber) break;
    std::string number = std::to_string(messages.highest_message_number + 1);
    path = messages.dir + number + ".MSG";
    bool name_taken = false;
    // Created as lower-case N.msg, the name message-base software reads.
    file = create_new_file(messages.dir, number + ".msg", name_taken);
    if (!file && !name_taken) break;
  }
  if (!file) fatal(out.console, "Could not create message in %s", messages.dir.c_str());
  ++messages.message_part_number;
  messages.part_file = file;
  messages.part_path = path;
  console_info(out.console, "writing message part %d to %s [%s]\n", messages.message_part_number,
                path.c_str(), out.report.report_title_text.c_str());
  messages.message_part_open = 1;

  std::string subject = "(part " + std::to_string(messages.message_part_number) + ") " +
                        out.report.report_title_text + " for " + out.report.heading.system_address;
  MessageHeaderFields fields;
  fields.from_name = out.settings.from_name;
  fields.to_name = out.settings.to_name;
  fields.subject = subject;
  fields.net = out.report.heading.system_net;
  fields.node = out.report.heading.system_node;
  fields.part_number = messages.message_part_number;
  std::array<uint8_t, kMessageHeaderSize> header = build_message_header(fields, local_time_now());
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
    messages.write_failed = true;
}

void message_text(ReportContext& out, std::string_view text) {
  MessageWriter& messages = out.messages;
  if (!messages.message_part_open) message_start_part(out);
  if (std::fwrite(text.data(), 1, text.size(), messages.part_file) != text.size())
    messages.write_failed = true;
}

void message_end_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  if (!messages.message_part_open) return;
  // Every write of the part went through its stream, so the stream's error
  // flag and the close (which writes what is still buffered) tell them all.
  bool failed = std::fputc('\0', messages.part_file) == EOF;
  if (std::ferror(messages.part_file)) failed = true;
  if (std::fclose(messages.part_file) != 0) failed = true;
  messages.part_file = nullptr;
  messages.message_part_open = 0;
  if (failed) {
    messages.write_failed = true;
    console_print(out.console, "error writing message %s\n", messages.part_path.c_str());
  }
}
