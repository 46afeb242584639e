#include "run/log_refusals.h"

#include <string>
#include <vector>

#include "csv/csv_files.h"
#include "history/history_blocks.h"
#include "log/log_files.h"
#include "platform/byte_source.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/stored_files.h"

namespace {

// A history file starts with its first block header within these bytes.
constexpr size_t kFirstRecordBytes = 512;

void refuse(Console& console, const char* format, const std::string& path) {
  console_error(console, format, ascii_lower(path).c_str());
  finish(console, 2);
}

// Adds the identity of the file at `path`, when there is one.
void add_ids(std::vector<FileId>& ids, const std::string& path) {
  FileId id;
  if (file_id(path, id)) ids.push_back(id);
}

bool among(const std::vector<FileId>& ids, const FileId& id) {
  for (const FileId& other : ids)
    if (other == id) return true;
  return false;
}

void refuse_special_history_file(Console& console, const std::string& path) {
  if (path_kind(path) == PathKind::special)
    refuse(console, "cairnlog: history file %s is not a regular file\n", path);
}

std::vector<FileId> history_ids(const RunSettings& s) {
  std::vector<FileId> ids;
  if (s.write_history) add_ids(ids, s.history_out);
  if (s.read_history) {
    std::string prefix = path_prefix(s.history_in);
    for (const FoundFile& file : find_files(s.history_in)) add_ids(ids, prefix + file.name);
  }
  return ids;
}

// Every file the run may write, by the names it was given.
std::vector<std::string> output_names(const RunSettings& s) {
  std::vector<std::string> names;
  if (s.write_report_file && s.report_file != "-") names.push_back(s.report_file);
  if (s.write_json && s.json_file != "-") names.push_back(s.json_file);
  if (!s.html_file.empty() && s.html_file != "-") names.push_back(s.html_file);
  if (s.write_csv) {
    std::string prefix = s.csv_dir;
    if (!prefix.empty() && !is_path_separator(prefix.back())) prefix += '/';
    for (std::string_view name : kCsvFileNames) names.push_back(prefix + std::string(name));
  }
  if (!s.unparsed_file.empty()) names.push_back(s.unparsed_file);
  if (!s.echotoss_file.empty()) names.push_back(s.echotoss_file);
  return names;
}

// Every file the run may write, as far as it exists now.
std::vector<FileId> output_ids(const RunSettings& s) {
  std::vector<FileId> ids;
  for (const std::string& name : output_names(s)) add_ids(ids, name);
  return ids;
}

// Whether the text of a log (decompressed when it is compressed) begins as
// a history file does.
bool reads_as_history(const std::string& path) {
  int fd = open_for_reading(path);
  if (fd < 0) return false;
  ByteSource source;
  char text[kFirstRecordBytes];
  size_t have = 0;
  if (byte_source_open(source, fd, is_compressed_log(path))) {
    while (have < sizeof text) {
      long got = byte_source_read(source, text + have, sizeof text - have);
      if (got <= 0) break;
      have += static_cast<size_t>(got);
    }
  }
  close_file(fd);
  return begins_with_history_header(std::string_view(text, have));
}

// The history files an output must not replace: the file of -l, the file
// -i names without wildcards, and what a pattern of -i matches that holds
// a history.
std::vector<FileId> kept_history_ids(const RunSettings& s) {
  std::vector<FileId> ids;
  if (s.write_history) add_ids(ids, s.history_out);
  if (s.read_history) {
    std::string prefix = path_prefix(s.history_in);
    bool named = !has_wildcards(s.history_in);
    for (const FoundFile& file : find_files(s.history_in))
      if (named || reads_as_history(prefix + file.name)) add_ids(ids, prefix + file.name);
  }
  return ids;
}

// An output over a history file would replace the history the run read, or
// the block it just appended: by identity, or by name when the history
// file of -l is yet to be made.
void refuse_outputs_over_histories(Console& console, const RunSettings& s) {
  std::vector<FileId> histories = kept_history_ids(s);
  std::string appended = s.write_history ? canonical_path(resolve_path(s.history_out)) : "";
  for (const std::string& name : output_names(s)) {
    FileId id;
    if ((file_id(name, id) && among(histories, id)) ||
        (!appended.empty() && canonical_path(resolve_path(name)) == appended))
      refuse(console, "cairnlog: %s is a history file, not an output of this run\n", name);
  }
}

}  // namespace

void refuse_misplaced_files(Console& console, const RunSettings& s) {
  if (s.write_history) refuse_special_history_file(console, s.history_out);
  if (s.read_history && !has_wildcards(s.history_in))
    refuse_special_history_file(console, s.history_in);

  refuse_outputs_over_histories(console, s);
  // With -i alone no log is read.
  if (s.read_history && !s.log_file_given) return;
  std::vector<FileId> histories = history_ids(s);
  std::vector<FileId> outputs = output_ids(s);
  for (const LogFile& file : find_log_files(s)) {
    if (file.standard_input) continue;
    FileId id;
    bool known = file_id(file.path, id);
    if ((known && among(histories, id)) || reads_as_history(file.path))
      refuse(console,
             "cairnlog: %s is a history file, not a log (-i and -l take their file name "
             "without a space)\n",
             file.path);
    if (known && among(outputs, id))
      refuse(console, "cairnlog: %s is an output of this run, not a log\n", file.path);
  }
}

void refuse_same_history_file(Console& console, const RunSettings& settings) {
  FileId appended;
  if (!file_id(settings.history_out, appended)) return;
  std::string prefix = path_prefix(settings.history_in);
  for (const FoundFile& file : find_files(settings.history_in)) {
    FileId read;
    if (file_id(prefix + file.name, read) && read == appended)
      fatal(console, "history file %s is both read (-i) and appended (-l), refused\n",
            ascii_lower(settings.history_out).c_str());
  }
}
