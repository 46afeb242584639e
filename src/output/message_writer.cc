#include "output/message_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "output/echomail.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/stored_files.h"
#include "platform/whole_file.h"
#include "output/report_writer.h"
#include "stats/text_scan.h"

constexpr size_t kNameField = 36;      // from and to: 35 characters and the NUL
constexpr size_t kSubjectField = 72;   // 71 characters and the NUL
constexpr uint16_t kLocalAttribute = 0x0100;
constexpr int16_t kHighestNumber = 32767;
constexpr int kNumbersTried = 10;      // names taken by another program meanwhile
constexpr std::time_t kStaleAge = 3600;  // a temporary file older is left from a killed run
constexpr const char* kTempPrefix = ".cairnlog-";
constexpr const char* kTempSuffix = ".tmp";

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

static int units_digit(int16_t part_number) {
  int u = part_number % 10;
  return u < 0 ? -u : u;
}

std::array<uint8_t, kMessageHeaderSize> build_message_header(const MessageHeaderFields& fields,
                                                             const std::tm& local) {
  std::array<uint8_t, kMessageHeaderSize> h{};
  put_text(h, 0, kNameField, fields.from_name);
  put_text(h, 36, kNameField, fields.to_name);
  put_text(h, 72, kSubjectField, fields.subject);

  // The units digits of minutes and seconds carry the part number, so the
  // parts of one run differ in their dates.
  int u = units_digit(fields.part_number);
  int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char date[64];
  std::snprintf(date, sizeof date, "%02d %3.3s %02d  %02d:%01d%01d:%01d%01d", local.tm_mday,
                kMonthNames[month], (local.tm_year + 1900) % 100, local.tm_hour,
                local.tm_min / 10, u, local.tm_sec / 10, u);
  put_text(h, 144, 20, date);

  put_word(h, 164, 0);  // times read
  put_word(h, 166, static_cast<uint16_t>(fields.node));
  put_word(h, 168, static_cast<uint16_t>(fields.origin_node));
  put_word(h, 170, 0);  // cost
  put_word(h, 172, static_cast<uint16_t>(fields.origin_net));
  put_word(h, 174, static_cast<uint16_t>(fields.net));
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

std::time_t message_part_time(std::time_t now, int16_t part_number) {
  std::tm local = local_time_at(now);
  int u = units_digit(part_number);
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  std::time_t dated = now + (u - local.tm_min % 10) * 60 + (u - second % 10);
  // Ten minutes earlier keeps both units digits.
  if (dated > now) dated -= 600;
  return dated;
}

std::string message_subject(int16_t part_number, std::string_view title,
                            std::string_view address, int total) {
  std::string head = "(part " + std::to_string(part_number) + ") ";
  std::string tail = " for " + std::string(address);
  if (total != 0) {
    std::string count = " [" + std::to_string(part_number) + "/" + std::to_string(total) + "]";
    tail += count;
    size_t fixed = head.size() + tail.size();
    size_t room = fixed < kSubjectField - 1 ? kSubjectField - 1 - fixed : 0;
    title = title.substr(0, std::min(room, title.size()));
  }
  std::string subject = head + std::string(title) + tail;
  if (subject.size() > kSubjectField - 1) subject.resize(kSubjectField - 1);
  return subject;
}

static bool echomail_mode(const ReportContext& out) { return !out.settings.echomail_address.empty(); }

// The message directory as part paths are formed from it: on POSIX one that
// ends in neither separator gets "/"; an empty one is the current directory.
static void complete_message_dir(std::string& dir) {
  if (!dir.empty() && !is_path_separator(dir.back())) dir += '/';
}

static int16_t message_number_of(std::string_view name) {
  ScanCursor c = scan_cursor(name);
  return static_cast<int16_t>(static_cast<uint16_t>(read_signed_decimal(c)));
}

static bool ends_in_msg(std::string_view name) {
  return name.size() >= 4 && ascii_lower(std::string(name.substr(name.size() - 4))) == ".msg";
}

// The temporary names of parts, and that of the serial file while it is
// replaced ("." before its name, a process number after it).
static bool own_temporary_name(std::string_view name) {
  if (name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix)) return true;
  return name.starts_with("." + std::string(kSerialFileName) + ".");
}

// Reads the folder once: the highest number present (the *.MSG files, as
// message-base software counts them), every name that a new part must not
// take, and the temporary files killed runs left behind.
static void read_message_folder(ReportContext& out) {
  MessageWriter& messages = out.messages;
  messages.dir = out.settings.message_dir;
  complete_message_dir(messages.dir);
  const std::string& dir = messages.dir;
  messages.folder = dir.empty() ? std::string() : resolve_path(dir);
  if (!messages.folder.empty() && messages.folder.back() != '/') messages.folder += '/';
  messages.folder_read = true;
  messages.highest_message_number = 1;
  bool first = true;
  std::time_t now = time_now();
  for (const FolderEntry& entry : read_folder(messages.folder)) {
    if (ends_in_msg(entry.name)) messages.taken.insert(ascii_lower(entry.name));
    if (own_temporary_name(entry.name)) {
      bool ordinary = false;
      std::string path = messages.folder + entry.name;
      std::time_t modified = entry_modified(path, ordinary);
      if (ordinary && modified >= 0 && now - modified > kStaleAge) delete_os_file(path);
      continue;
    }
    if (!entry.ordinary || entry.name[0] == '.' || !ends_in_msg(entry.name)) continue;
    int16_t number = message_number_of(entry.name);
    if (first || number > messages.highest_message_number) messages.highest_message_number = number;
    first = false;
  }
  if (echomail_mode(out)) {
    std::string content;
    if (read_small_file(messages.folder + kSerialFileName, content, 64))
      messages.last_serial = parse_last_serial(content);
  }
}

static bool number_taken(const MessageWriter& messages, int16_t number) {
  return messages.taken.count(std::to_string(number) + ".msg") != 0;
}

static std::string console_path(const ReportContext& out, int16_t number) {
  return out.messages.dir + std::to_string(number) + ".MSG";
}

[[noreturn]] static void no_number_left(ReportContext& out) {
  fatal(out.console, "Could not create message in %s", out.messages.dir.c_str());
}

// The first number from `number` on that no entry of the folder has.
static int16_t free_number(ReportContext& out, int16_t number, int& tried) {
  for (;;) {
    if (++tried > kNumbersTried) no_number_left(out);
    if (!number_taken(out.messages, number)) return number;
    if (number == kHighestNumber) no_number_left(out);
    ++number;
  }
}

void message_start_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  message_end_part(out);
  if (messages.write_failed) return;
  if (!messages.folder_read) read_message_folder(out);
  if (messages.highest_message_number >= kHighestNumber) no_number_left(out);
  int tried = 0;
  int16_t number = free_number(out, static_cast<int16_t>(messages.highest_message_number + 1), tried);

  int16_t part_number = static_cast<int16_t>(messages.message_part_number + 1);
  std::string temp = messages.folder + kTempPrefix + "part-" + std::to_string(getpid()) + "-" +
                     std::to_string(part_number) + kTempSuffix;
  delete_os_file(temp);  // one of an earlier run that had this process number
  int fd = create_exclusive(temp);
  if (fd < 0) no_number_left(out);
  out.console.discard_on_fatal.push_back(temp);

  messages.message_part_number = part_number;
  messages.highest_message_number = number;
  messages.part_fd = fd;
  messages.part_path = console_path(out, number);
  messages.part_text.clear();
  console_info(out.console, "writing message part %d to %s [%s]\n", part_number,
               messages.part_path.c_str(), out.report.report_title_text.c_str());
  messages.message_part_open = 1;

  MessagePart& part = messages.part;
  part.temp_path = temp;
  part.path = messages.part_path;
  part.number = number;
  part.numbers_tried = tried;
  part.part_number = part_number;
  part.title = out.report.report_title_text;
  std::time_t now = time_now();
  part.time = message_part_time(now, part_number);
  if (echomail_mode(out)) {
    part.serial = next_serial(messages.last_serial, now);
    messages.last_serial = part.serial;
  }
}

size_t message_part_text_size(const MessageWriter& messages) {
  return messages.message_part_open ? messages.part_text.size() : 0;
}

void message_text(ReportContext& out, std::string_view text) {
  MessageWriter& messages = out.messages;
  if (messages.write_failed) return;
  if (!messages.message_part_open) message_start_part(out);
  if (messages.message_part_open) messages.part_text.append(text);
}

static std::array<uint8_t, kMessageHeaderSize> part_header(const ReportContext& out,
                                                           const MessagePart& part, int total) {
  const RunSettings& settings = out.settings;
  std::string subject =
      message_subject(part.part_number, part.title, out.report.heading.system_address, total);
  MessageHeaderFields fields;
  fields.from_name = settings.from_name;
  fields.to_name = settings.to_name;
  fields.subject = subject;
  fields.net = out.report.heading.system_net;
  fields.node = out.report.heading.system_node;
  fields.origin_net = fields.net;
  fields.origin_node = fields.node;
  if (echomail_mode(out)) {
    fields.origin_net = static_cast<int16_t>(settings.echomail_net);
    fields.origin_node = static_cast<int16_t>(settings.echomail_node);
  }
  fields.part_number = part.part_number;
  return build_message_header(fields, local_time_at(part.time));
}

// The text after the header: in echomail mode framed by the control lines
// and the tear and origin lines; the closing NUL.
static std::string part_body(const ReportContext& out, const MessagePart& part, std::string text) {
  if (!text.empty() && text.back() != '\r') text += '\r';
  if (echomail_mode(out)) {
    const RunSettings& settings = out.settings;
    bool utf8 = ascii_lower(settings.charset.substr(0, 5)) == "utf-8";
    std::string closing =
        echomail_closing_lines(settings.origin_text, settings.echomail_address, utf8);
    bool high = has_high_bytes(text) || has_high_bytes(closing);
    std::string tzutc = utc_offset_text(local_time_at(part.time).tm_gmtoff);
    std::string body = echomail_control_lines(settings.echomail_address, part.serial, tzutc,
                                              high ? std::string_view(settings.charset) : "");
    body += text;
    body += closing;
    text = std::move(body);
  }
  text += '\0';
  return text;
}

// Removes a part's temporary file, which a fatal end then need not remove.
static void drop_temporary(ReportContext& out, const std::string& path) {
  delete_os_file(path);
  std::erase(out.console.discard_on_fatal, path);
}

static void part_failed(ReportContext& out, const MessagePart& part) {
  drop_temporary(out, part.temp_path);
  out.messages.write_failed = true;
  console_print(out.console, "error writing message %s\n", part.path.c_str());
}

// Gives a whole part its number: the one chosen when it started, or the
// next free one when another program took that meanwhile. False after a
// failure, which has been reported.
static bool store_part(ReportContext& out, const MessagePart& part) {
  MessageWriter& messages = out.messages;
  int16_t number = part.number;
  int tried = part.numbers_tried - 1;  // the chosen number is looked at again, not a new one
  for (;;) {
    number = free_number(out, number, tried);
    std::string name = std::to_string(number) + ".msg";
    // The folder is not read again; the upper-case name other writers use
    // is looked for, the link itself fails on the lower-case one.
    LinkResult result = entry_exists(messages.folder + std::to_string(number) + ".MSG")
                            ? LinkResult::name_taken
                            : link_as_new_name(part.temp_path, messages.folder + name);
    if (result == LinkResult::linked) break;
    if (result == LinkResult::failed) {
      part_failed(out, part);
      return false;
    }
    messages.taken.insert(name);
  }
  messages.taken.insert(std::to_string(number) + ".msg");
  drop_temporary(out, part.temp_path);
  messages.names_to_sync = true;
  if (number > messages.highest_message_number) messages.highest_message_number = number;
  if (number != part.number)
    console_print(out.console, "  %s was taken meanwhile, stored as %s\n", part.path.c_str(),
                  console_path(out, number).c_str());
  return true;
}

void message_end_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  if (!messages.message_part_open) return;
  messages.message_part_open = 0;
  const MessagePart& part = messages.part;
  std::array<uint8_t, kMessageHeaderSize> header = part_header(out, part, 0);
  std::string body = part_body(out, part, std::move(messages.part_text));
  messages.part_text.clear();
  int fd = messages.part_fd;
  messages.part_fd = -1;
  bool ok = write_all(fd, std::string_view(reinterpret_cast<const char*>(header.data()),
                                           header.size()));
  if (ok) ok = write_all(fd, body);
  if (echomail_mode(out)) {
    // Flushed when the series is stored, after its header is final.
    if (close(fd) != 0) ok = false;
    if (!ok) return part_failed(out, part);
    messages.waiting.push_back(part);
    return;
  }
  if (!sync_and_close(fd)) ok = false;
  if (!ok) return part_failed(out, part);
  store_part(out, part);
}

// Rewrites the header of a waiting part with its place in the series and
// flushes the part to disk.
static bool finish_waiting_part(ReportContext& out, const MessagePart& part, int total) {
  std::array<uint8_t, kMessageHeaderSize> header = part_header(out, part, total);
  int fd = open_for_rewrite(part.temp_path);
  if (fd < 0) return false;
  bool ok = write_all_at(fd, 0, std::string_view(reinterpret_cast<const char*>(header.data()),
                                                 header.size()));
  if (!sync_and_close(fd)) ok = false;
  return ok;
}

static void discard_waiting(ReportContext& out, size_t from) {
  MessageWriter& messages = out.messages;
  for (size_t i = from; i < messages.waiting.size(); ++i)
    drop_temporary(out, messages.waiting[i].temp_path);
  messages.waiting.clear();
}

// Stores the waiting parts of an echomail series in order; true when there
// were some and every one was stored.
static bool store_waiting_parts(ReportContext& out) {
  MessageWriter& messages = out.messages;
  if (messages.waiting.empty()) return false;
  // The serials given out are kept before any part carrying one is stored.
  std::string error;
  if (!replace_file_whole(messages.folder + kSerialFileName, serial_file_text(messages.last_serial),
                          error)) {
    messages.write_failed = true;
    console_print(out.console, "error writing message %s%s\n", messages.dir.c_str(),
                  kSerialFileName);
    discard_waiting(out, 0);
    return false;
  }
  int total = messages.message_part_number;
  for (size_t i = 0; i < messages.waiting.size(); ++i) {
    const MessagePart& part = messages.waiting[i];
    bool stored = false;
    if (finish_waiting_part(out, part, total))
      stored = store_part(out, part);
    else
      part_failed(out, part);
    if (!stored) {
      discard_waiting(out, i + 1);
      return false;
    }
  }
  messages.waiting.clear();
  return !messages.write_failed;
}

void message_store_series(ReportContext& out) {
  MessageWriter& messages = out.messages;
  const RunSettings& settings = out.settings;
  message_end_part(out);
  bool series_stored = echomail_mode(out) && store_waiting_parts(out);
  if (messages.names_to_sync) {
    // The names given in this run reach the disk once, not once per part.
    messages.names_to_sync = false;
    sync_directory(messages.folder.empty() ? std::string(".") : messages.folder);
  }
  if (!series_stored || settings.echotoss_file.empty()) return;
  if (!append_line(resolve_path(settings.echotoss_file), settings.echotoss_area + "\n")) {
    messages.write_failed = true;
    console_print(out.console, "error writing echotoss file %s\n", settings.echotoss_file.c_str());
  }
}
