#include "output/message_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/echomail.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/folder_files.h"
#include "platform/process_names.h"
#include "base/text_format.h"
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

static std::string part_prefix() { return std::string(kTempPrefix) + "part-"; }
static std::string serial_prefix() { return "." + std::string(kSerialFileName) + "."; }

// The temporary names of parts, and that of the serial file while it is
// replaced ("." before its name, a process number after it).
static bool own_temporary_name(std::string_view name) {
  if (name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix)) return true;
  return name.starts_with(serial_prefix());
}

bool open_message_folder(MessageFolder& folder, std::string_view dir) {
  close_message_folder(folder);
  folder.dir = std::string(dir);
  complete_message_dir(folder.dir);
  folder.path = folder.dir.empty() ? std::string() : resolve_path(folder.dir);
  if (!folder.path.empty() && folder.path.back() != '/') folder.path += '/';
  folder.fd = open_folder(folder.path);
  return folder.fd >= 0;
}

void close_message_folder(MessageFolder& folder) {
  close_folder(folder.fd);
  folder.fd = -1;
}

void scan_message_folder(MessageFolder& folder) {
  folder.taken.clear();
  folder.numbers_by_inode.clear();
  folder.inodes_read = false;
  folder.highest = 1;
  bool first = true;
  for (const FolderEntry& entry : read_folder_at(folder.fd)) {
    if (ends_in_msg(entry.name)) folder.taken.insert(ascii_lower(entry.name));
    if (!entry.ordinary || entry.name[0] == '.' || !ends_in_msg(entry.name)) continue;
    int16_t number = message_number_of(entry.name);
    if (first || number > folder.highest) folder.highest = number;
    first = false;
  }
}

void remove_stale_message_files(const MessageFolder& folder, const std::set<std::string>& keep) {
  if (folder.fd < 0) return;
  std::string where = folder.path.empty() ? "." : folder.path;
  for (const std::string& prefix : {part_prefix(), serial_prefix()})
    for (const OwnedName& stale : names_of_dead_runs(where, prefix))
      if (own_temporary_name(stale.name) && !keep.count(canonical_path(where + "/" + stale.name)))
        remove_in(folder.fd, stale.name);
}

// The message folder could not take a part: the run stops before it
// publishes anything.
static void cannot_make(ReportContext& out, const std::string& what, int error) {
  MessageWriter& messages = out.messages;
  if (!messages.write_failed)
    console_error(out.console, "cairnlog: cannot write %s: %s\n", what.c_str(),
                  std::strerror(error != 0 ? error : EIO));
  messages.write_failed = true;
}

// Opens and reads the folder when the first part starts; in echomail mode
// the serial file too, which must not be a link.
static bool read_message_folder(ReportContext& out) {
  MessageWriter& messages = out.messages;
  messages.folder_read = true;
  MessageFolder& folder = messages.folder;
  if (!open_message_folder(folder, out.settings.message_dir)) {
    cannot_make(out, folder.dir.empty() ? "." : folder.dir, errno);
    return false;
  }
  scan_message_folder(folder);
  if (echomail_mode(out)) {
    if (is_link_in(folder.fd, kSerialFileName)) {
      console_error(out.console, "cairnlog: %s%s is a symbolic link, not used\n",
                    folder.dir.c_str(), kSerialFileName);
      messages.write_failed = true;
      return false;
    }
    std::string content;
    if (read_small_in(folder.fd, kSerialFileName, content, 64))
      messages.last_serial = parse_last_serial(content);
  }
  return true;
}

[[noreturn]] static void no_number_left(ReportContext& out) {
  fatal(out.console, "Could not create message in %s", out.messages.folder.dir.c_str());
}

void message_start_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  message_end_part(out);
  if (messages.write_failed) return;
  if (!messages.folder_read && !read_message_folder(out)) return;
  MessageFolder& folder = messages.folder;
  int16_t part_number = static_cast<int16_t>(messages.message_part_number + 1);
  // The numbers are taken when the series is published; a folder that has
  // no room for this one already ends the run now.
  if (folder.highest >= kHighestNumber - (part_number - 1)) no_number_left(out);

  std::string temp = part_prefix() + std::to_string(getpid()) + "-" +
                     std::to_string(part_number) + kTempSuffix;
  int fd = create_in(folder.fd, temp);
  if (fd < 0 && errno == EEXIST) {  // one of an earlier run that had this process number
    remove_in(folder.fd, temp);
    fd = create_in(folder.fd, temp);
  }
  if (fd < 0) return cannot_make(out, folder.dir + temp, errno);
  out.console.discard_on_fatal.push_back(folder.path + temp);

  messages.message_part_number = part_number;
  messages.part_fd = fd;
  messages.part_text.clear();
  messages.message_part_open = 1;

  MessagePart& part = messages.part;
  part = MessagePart{};
  part.temp_name = temp;
  part.part_number = part_number;
  part.title = out.report.report_title_text;
  part.place = console_place(out.console);
  part.inode = inode_of_open(fd);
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

// Removes a made file of the folder, which a fatal end then need not remove.
static void drop_temporary(ReportContext& out, const std::string& name) {
  MessageFolder& folder = out.messages.folder;
  remove_in(folder.fd, name);
  std::erase(out.console.discard_on_fatal, folder.path + name);
}

static void part_failed(ReportContext& out, const MessagePart& part, int error) {
  drop_temporary(out, part.temp_name);
  cannot_make(out, out.messages.folder.dir + part.temp_name, error);
}

static std::string_view header_bytes(const std::array<uint8_t, kMessageHeaderSize>& header) {
  return std::string_view(reinterpret_cast<const char*>(header.data()), header.size());
}

void message_end_part(ReportContext& out) {
  MessageWriter& messages = out.messages;
  if (!messages.message_part_open) return;
  messages.message_part_open = 0;
  const MessagePart& part = messages.part;
  std::string body = part_body(out, part, std::move(messages.part_text));
  messages.part_text.clear();
  int fd = messages.part_fd;
  messages.part_fd = -1;
  errno = 0;
  bool ok = write_all(fd, header_bytes(part_header(out, part, 0))) && write_all(fd, body);
  int error = errno;
  // The part is flushed with all the others once the series is laid out;
  // its writing to disk starts now.
  if (ok) start_writeback(fd);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) return part_failed(out, part, error);
  messages.parts.push_back(part);
}

// Parts flushed at a time: a batch is opened, in echomail mode each part
// given its place in the series and its writing started again, then each is
// flushed and closed, so that the disk sees the writes of many parts together and the
// run holds few descriptors.
constexpr size_t kFlushBatch = 64;

// Makes every part durable: in echomail mode its header rewritten with its
// place in the series, and every part flushed to disk. False after a
// failure, told for the first part that failed.
static bool flush_series(ReportContext& out, int total) {
  MessageWriter& messages = out.messages;
  const std::vector<MessagePart>& parts = messages.parts;
  std::vector<int> batch;
  for (size_t first = 0; first < parts.size(); first += kFlushBatch) {
    size_t end = std::min(parts.size(), first + kFlushBatch);
    size_t failed = end;
    int error = 0;
    batch.clear();
    for (size_t k = first; k < end; ++k) {
      errno = 0;
      int fd = open_for_rewrite_in(messages.folder.fd, parts[k].temp_name);
      if (fd < 0 || (echomail_mode(out) &&
                     !write_all_at(fd, 0, header_bytes(part_header(out, parts[k], total))))) {
        failed = k;
        error = errno;
        if (fd >= 0) close(fd);
        break;
      }
      // A part's writing started when it ended; a header written again
      // starts anew.
      if (echomail_mode(out)) start_writeback(fd);
      batch.push_back(fd);
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      errno = 0;
      if (!sync_and_close(batch[i]) && first + i < failed) {
        failed = first + i;
        error = errno;
      }
    }
    if (failed < end) {
      cannot_make(out, messages.folder.dir + parts[failed].temp_name, error);
      return false;
    }
  }
  return true;
}

// The serial file, made beside the parts; false after a failure.
static bool make_serial_file(ReportContext& out, MadeFiles& made) {
  MessageWriter& messages = out.messages;
  MessageFolder& folder = messages.folder;
  std::string temp = serial_prefix() + std::to_string(getpid()) + "-0";
  remove_in(folder.fd, temp);
  int fd = create_in(folder.fd, temp);
  if (fd < 0) {
    cannot_make(out, folder.dir + kSerialFileName, errno);
    return false;
  }
  out.console.discard_on_fatal.push_back(folder.path + temp);
  errno = 0;
  bool ok = write_all(fd, serial_file_text(messages.last_serial));
  unsigned long long inode = inode_of_open(fd);
  if (!sync_and_close(fd)) ok = false;
  if (!ok) {
    int error = errno;
    drop_temporary(out, temp);
    cannot_make(out, folder.dir + kSerialFileName, error);
    return false;
  }
  MadeFile file;
  file.kind = MadeKind::folder_renamed;
  file.temporary = temp;
  file.final = kSerialFileName;
  file.folder = folder.dir;
  file.folder_path = folder.path;
  file.inode = inode;
  // The serials given out are kept before any part carrying one.
  file.place = messages.parts.front().place;
  made.files.push_back(std::move(file));
  return true;
}

void message_finish_series(ReportContext& out, MadeFiles& made) {
  MessageWriter& messages = out.messages;
  message_end_part(out);
  if (!messages.write_failed && !messages.parts.empty() &&
      flush_series(out, messages.message_part_number) &&
      (!echomail_mode(out) || make_serial_file(out, made))) {
    // One sync of the folder keeps the temporary names of all of them,
    // before the journal and the commit rely on them.
    sync_folder_at(messages.folder.fd);
  }
  if (messages.write_failed) {
    made.failed = true;
    for (const MessagePart& part : messages.parts) drop_temporary(out, part.temp_name);
    messages.parts.clear();
    return;
  }
  for (const MessagePart& part : messages.parts) {
    MadeFile file;
    file.kind = MadeKind::message_part;
    file.temporary = part.temp_name;
    file.folder = messages.folder.dir;
    file.folder_path = messages.folder.path;
    file.place = part.place;
    file.inode = part.inode;
    file.part_number = part.part_number;
    file.title = part.title;
    made.files.push_back(std::move(file));
  }
  messages.parts.clear();
}

static bool number_taken(const MessageFolder& folder, int16_t number) {
  return folder.taken.count(std::to_string(number) + ".msg") != 0;
}

// A part a killed run linked already: the number of the N.msg that is it.
// The inodes of the folder's messages are read once, for all the parts.
static int16_t linked_number(MessageFolder& folder, unsigned long long inode) {
  if (inode == 0) return 0;
  if (!folder.inodes_read) {
    folder.inodes_read = true;
    for (const std::string& name : folder.taken) {
      std::string upper = name.substr(0, name.size() - 3) + "MSG";
      for (const std::string& each : {name, upper})
        if (unsigned long long found = inode_in(folder.fd, each))
          folder.numbers_by_inode.emplace(found, message_number_of(name));
    }
  }
  auto found = folder.numbers_by_inode.find(inode);
  return found == folder.numbers_by_inode.end() ? 0 : found->second;
}

int16_t publish_message_part(MessageFolder& folder, const MadeFile& part, bool maybe_linked,
                             int& error) {
  if (maybe_linked) {
    int16_t linked = linked_number(folder, part.inode);
    if (linked != 0) {
      remove_in(folder.fd, part.temporary);
      return linked;
    }
  }
  int tried = 0;
  int16_t number = folder.highest;
  for (;;) {
    if (number >= kHighestNumber || ++tried > kNumbersTried) {
      error = ENOSPC;
      return 0;
    }
    ++number;
    if (number_taken(folder, number)) continue;
    std::string name = std::to_string(number) + ".msg";
    // The upper-case name other writers use is looked for; the link itself
    // fails on the lower-case one.
    LinkResult result = exists_in(folder.fd, std::to_string(number) + ".MSG")
                            ? LinkResult::name_taken
                            : link_in(folder.fd, part.temporary, name);
    folder.taken.insert(name);
    if (result == LinkResult::linked) break;
    if (result == LinkResult::failed) {
      error = errno;
      return 0;
    }
  }
  remove_in(folder.fd, part.temporary);
  folder.highest = number;
  return number;
}

std::string message_part_line(const MadeFile& part, int16_t number) {
  return format_text("writing message part %d to %s%d.MSG [%s]\n", part.part_number,
                     part.folder.c_str(), number, part.title.c_str());
}

// Where the echotoss file lies: `name` in the message folder when it is
// there, otherwise the operating system path `os`.
struct EchotossPlace {
  bool in_folder = false;
  std::string name;
  std::string os;
};

static EchotossPlace echotoss_place(const MessageFolder& folder, const std::string& path) {
  EchotossPlace place;
  place.os = resolve_path(path);
  size_t slash = place.os.rfind('/');
  place.name = slash == std::string::npos ? place.os : place.os.substr(slash + 1);
  std::string where = slash == std::string::npos ? "" : place.os.substr(0, slash + 1);
  place.in_folder = folder.fd >= 0 && same_folder(folder.fd, where);
  return place;
}

bool append_echotoss(const MessageFolder& folder, const std::string& path,
                     const std::string& line) {
  EchotossPlace place = echotoss_place(folder, path);
  if (place.in_folder) return append_in(folder.fd, place.name, line);
  return append_line(place.os, line);
}

static int open_echotoss(const MessageFolder& folder, const std::string& path) {
  EchotossPlace place = echotoss_place(folder, path);
  return place.in_folder ? open_for_reading_in(folder.fd, place.name)
                         : open_for_reading(place.os);
}

int64_t echotoss_size(const MessageFolder& folder, const std::string& path) {
  int fd = open_echotoss(folder, path);
  long long size = fd >= 0 ? open_file_size(fd) : 0;
  close_file(fd);
  return size > 0 ? size : 0;
}

bool echotoss_holds(const MessageFolder& folder, const std::string& path, int64_t offset,
                    const std::string& line) {
  int fd = open_echotoss(folder, path);
  if (fd < 0) return false;
  std::string there(line.size(), '\0');
  long got = read_file_at(fd, there.data(), there.size(), offset);
  close_file(fd);
  return got == static_cast<long>(line.size()) && there == line;
}
