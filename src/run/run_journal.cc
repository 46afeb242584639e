/*
 * Keeps a text journal beside the history file, so that a run killed between its commit and its
 * last output can be finished by a later one. The running side writes the whole plan first, then
 * appends a record after each step and deletes the journal at the end. The finishing side reads
 * such journals back, asks whether the blocks reached the history, and either publishes what is
 * not yet recorded or deletes the temporaries. A lock on the open journal tells a run still at
 * work from a dead one. The writer and parse_journal must agree on the order of the fields.
 */
#include "run/run_journal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/text_format.h"
#include "history/history_writer.h"
#include "output/message_writer.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/folder_files.h"
#include "platform/journal_file.h"
#include "platform/log_deletion.h"
#include "platform/made_documents.h"
#include "platform/process_names.h"
#include "platform/stored_files.h"
#include "run/log_deletion_stage.h"
#include "run/publisher.h"

// parse_journal compares this whole line and reads no record from a journal that begins
// differently.
constexpr const char* kJournalHead = "cairnlog-journal\t1\n";

// Fields are separated by tabs; a byte that would end or split a field is
// written as %XX.
static std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    // The percent sign is escaped as well, so that the text can be read back unchanged: a tab
    // becomes %09 and "%09" in a name becomes %2509. Bytes from 0x80 up pass as they are.
    if (b < 0x20 || b == '%' || b == 0x7f) {
      out += format_text("%%%02X", b);
    } else {
      out += c;
    }
  }
  return out;
}

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

static std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as an ordinary character.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

static std::vector<std::string> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    size_t tab = line.find('\t');
    // The line is split before unescaping, so a tab that was part of a field cannot split it. Even
    // an empty line gives one field, which lets parse_journal read f[0] unchecked.
    fields.push_back(unescaped(line.substr(0, tab)));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

static std::string record(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    // The separator depends on text already being there, so the first field must not be empty; the
    // callers pass the record's kind.
    if (!line.empty()) line += '\t';
    line += escaped(field);
  }
  return line + "\n";
}

static std::string number(long long value) { return std::to_string(value); }

static long long to_number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

static const char* kind_name(MadeKind kind) {
  switch (kind) {
    case MadeKind::renamed: return "renamed";
    case MadeKind::written: return "written";
    case MadeKind::folder_renamed: return "folder-renamed";
    case MadeKind::message_part: return "part";
    case MadeKind::standard_output: return "stdout";
  }
  return "written";
}

static MadeKind kind_of(const std::string& name) {
  if (name == "renamed") return MadeKind::renamed;
  if (name == "folder-renamed") return MadeKind::folder_renamed;
  if (name == "part") return MadeKind::message_part;
  if (name == "stdout") return MadeKind::standard_output;
  // An unknown name counts as written, a kind that has no temporary to rename or delete.
  return MadeKind::written;
}

static std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

static std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For a history "/data/hist.dat" this gives "hist.dat.pending-". The writer and both folder
// searches use it, so a change here would hide journals that already exist.
std::string journal_prefix(const std::string& history) { return name_of(history) + ".pending-"; }

static std::string journal_text(const Journal& j) {
  std::string text = kJournalHead;
  text += record({"day", j.day});
  text += record({"blocks", j.history, number(j.blocks_from), number(j.blocks_length),
                  std::to_string(j.blocks_hash)});
  // The order of these lines numbers the files: a later "published" record holds only the index.
  for (const MadeFile& f : j.files)
    text += record({"file", kind_name(f.kind), f.temporary, f.final, f.line,
                    std::to_string(f.inode), number(f.part_number), f.title, f.folder,
                    f.folder_path});
  if (!j.echotoss_path.empty())
    text += record({"echotoss", j.echotoss_path, j.echotoss_shown, j.echotoss_line});
  for (const JournalLog& log : j.logs)
    text += record({"log", log.path, log.shown, number(log.counted.size),
                    number(log.counted.modified_ns)});
  // This line closes the plan. Without it the journal is not taken as whole, and its outputs are
  // dropped instead of published. The progress records are appended after it.
  text += "end\n";
  return text;
}

bool write_journal(Journal& journal, const std::string& history, const std::string& day) {
  journal.history = history;
  journal.day = day;
  // One flag for each file, by the same index the records use.
  journal.published.assign(journal.files.size(), false);
  std::string stem = folder_of(history) + journal_prefix(history) + std::to_string(getpid()) +
                     "-" + std::to_string(static_cast<long long>(time(nullptr)));
  std::string text = journal_text(journal);
  for (int attempt = 0; attempt < 100; ++attempt) {
    journal.path = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    // A taken name leads to the next one, with "-1" to "-99" added. If another run takes the name
    // between this test and the creation, EEXIST continues the loop; another error ends it.
    if (entry_exists(journal.path)) continue;
    journal.fd = create_locked_file(journal.path, text);
    if (journal.fd >= 0 || errno != EEXIST) break;
  }
  return journal.fd >= 0;
}

bool journal_published(Journal& journal, std::span<const size_t> files) {
  std::string records;
  for (size_t file : files) {
    if (file < journal.published.size()) journal.published[file] = true;
    records += record({"published", number(static_cast<long long>(file))});
  }
  // The records of a batch go out in one append: parts 3 and 4 give two lines in a single call.
  return append_record(journal.fd, records);
}

bool journal_committed(Journal& journal, int64_t offset) {
  journal.committed_at = offset;
  // A kill may fall between the append to the history and this record; blocks_committed then looks
  // for the blocks in the history itself.
  return append_record(journal.fd, record({"commit", number(offset)}));
}

bool journal_echotossing(Journal& journal, int64_t size_before) {
  // The size before the append marks where the line would start, so a finishing run can tell
  // whether it was written if the kill came before "echotossed".
  journal.echotoss_from = size_before;
  return append_record(journal.fd, record({"echotossing", number(size_before)}));
}

bool journal_echotossed(Journal& journal) {
  journal.echotoss_done = true;
  return append_record(journal.fd, "echotossed\n");
}

void remove_journal(Journal& journal) {
  // The name goes while the descriptor is still open: closed first, the journal could be found
  // unlocked by another run and taken for a dead one's.
  delete_os_file(journal.path);
  close_file(journal.fd);
  // finish_night tests for a descriptor of 0 or more before it touches the journal again.
  journal.fd = -1;
}

static void parse_journal(const std::string& text, Journal& j) {
  if (!text.starts_with(kJournalHead)) return;
  size_t at = std::string(kJournalHead).size();
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a record cut short by a kill
    std::vector<std::string> f = fields_of(std::string_view(text).substr(at, end - at));
    at = end + 1;
    const std::string& kind = f[0];
    // The size tests are minimums: a record with too few fields is ignored and extra fields do no
    // harm.
    if (kind == "day" && f.size() >= 2) {
      j.day = f[1];
    } else if (kind == "blocks" && f.size() >= 5) {
      j.history = f[1];
      j.blocks_from = to_number(f[2]);
      j.blocks_length = to_number(f[3]);
      // Read as unsigned, since to_number would clamp a hash above 2^63 - 1 and it would no longer
      // match.
      j.blocks_hash = std::strtoull(f[4].c_str(), nullptr, 10);
    } else if (kind == "file" && f.size() >= 10) {
      MadeFile file;
      file.kind = kind_of(f[1]);
      file.temporary = f[2];
      file.final = f[3];
      file.line = f[4];
      file.inode = std::strtoull(f[5].c_str(), nullptr, 10);
      file.part_number = static_cast<int16_t>(to_number(f[6]));
      file.title = f[7];
      file.folder = f[8];
      file.folder_path = f[9];
      j.files.push_back(std::move(file));
      // Grows with `files`, so the two stay the same length and a "published" record finds its
      // flag.
      j.published.push_back(false);
    } else if (kind == "echotoss" && f.size() >= 4) {
      j.echotoss_path = f[1];
      j.echotoss_shown = f[2];
      j.echotoss_line = f[3];
    } else if (kind == "log" && f.size() >= 5) {
      // The record has the absolute path first and the shown name second; JournalLog takes them
      // the other way round.
      j.logs.push_back(JournalLog{f[2], f[1], FileStamp{to_number(f[3]), to_number(f[4])}});
    } else if (kind == "end") {
      j.whole = true;
    } else if (kind == "commit" && f.size() >= 2) {
      j.committed_at = to_number(f[1]);
    } else if (kind == "published" && f.size() >= 2) {
      size_t index = static_cast<size_t>(to_number(f[1]));
      // Drops an index beyond the files read. A negative number turns into a huge size_t and is
      // dropped as well.
      if (index < j.published.size()) j.published[index] = true;
    } else if (kind == "echotossing" && f.size() >= 2) {
      j.echotoss_from = to_number(f[1]);
    } else if (kind == "echotossed") {
      j.echotoss_done = true;
    }
  }
}

// Whether the journal's blocks reached the history file.
static bool blocks_committed(const Journal& j) {
  // The commit record settles it. Without one, the history is searched at the planned position for
  // blocks of the planned length and hash.
  if (j.committed_at >= 0) return true;
  int fd = open_for_reading(j.history);
  if (fd < 0) return false;
  bool held = history_holds_blocks(fd, j.blocks_from, j.blocks_length, j.blocks_hash);
  close_file(fd);
  return held;
}

// A renamed file carries its full path, while the folder kinds carry a bare name that needs the
// folder in front.
static std::string temporary_path(const MadeFile& file) {
  return file.kind == MadeKind::renamed ? file.temporary : file.folder_path + file.temporary;
}

static bool has_temporary(const MadeFile& file) {
  return file.kind == MadeKind::renamed || file.kind == MadeKind::folder_renamed ||
         file.kind == MadeKind::message_part;
}

// Ends the run with the journal still on the disk, so a later run can take up the work from the
// last record.
[[noreturn]] static void cannot_finish(Console& console, const std::string& what, int error) {
  cannot_write(console, what, error);
  finish(console, 1);
}

// Publishes what a dead run committed and did not publish, and deletes the
// logs it was to delete.
static void publish_dead_run(Console& console, Journal& j, DeadJournals& dead) {
  console_print(console, "publishing the outputs of the run of %s\n", j.day.c_str());
  Publisher publisher(console);
  // A part may have been linked without its record being written, so the publisher is told to
  // expect that.
  publisher.finishing = true;
  // Progress is recorded in the dead run's own journal; a second kill loses no more than the
  // first.
  publisher.journal = &j;
  for (size_t i = 0; i < j.files.size(); ++i) {
    // A report for standard output cannot be repeated: its text was cleared before the journal was
    // written.
    if (j.published[i] || j.files[i].kind == MadeKind::standard_output) continue;
    if (!publish_made_file(publisher, j.files[i], i))
      cannot_finish(console, publisher.failed, publisher.error);
  }
  if (!settle_publications(publisher)) cannot_finish(console, publisher.failed, publisher.error);
  if (!j.echotoss_path.empty() && !j.echotoss_done) {
    // Without a recorded starting size the append had not been announced, so the line is written.
    // With one, the file is checked first, so that the line does not go in twice.
    bool appended = j.echotoss_from >= 0 && echotoss_holds(publisher.folder, j.echotoss_path,
                                                           j.echotoss_from, j.echotoss_line);
    if (!appended && !append_echotoss(publisher.folder, j.echotoss_path, j.echotoss_line))
      cannot_finish(console, j.echotoss_shown, errno);
    if (!journal_echotossed(j)) cannot_finish(console, j.path, errno);
  }
  for (const JournalLog& log : j.logs) {
    // A killed deletion may have left the log under a hidden name, so it is put back before the
    // test for its presence.
    restore_hidden_logs(folder_of(log.path));
    if (!entry_exists(log.path)) continue;
    // The stamp holds the size and time the log had when it was counted, so the deletion can be
    // checked against that state.
    if (!delete_one_log(console, log.shown, log.path, log.counted)) finish(console, 1);
    // Success does not prove that the log is gone, so the flag is set only once its name has
    // disappeared.
    if (!entry_exists(log.path)) dead.logs_deleted = true;
  }
}

DeadJournals finish_dead_journals(Console& console, const std::string& history_out) {
  DeadJournals dead;
  std::string history = resolve_path(history_out);
  std::string folder = folder_of(history);
  std::string prefix = journal_prefix(history);
  // Journals a kill left half written, before their name was given.
  for (const OwnedName& stale : names_of_dead_runs(folder.empty() ? "." : folder, "." + prefix))
    delete_os_file(folder + stale.name);
  int dir = open_folder(folder);
  // The names are read in full and the folder closed before journals and temporaries in it are
  // deleted.
  std::vector<FolderEntry> entries = read_folder_at(dir);
  close_folder(dir);
  for (const FolderEntry& entry : entries) {
    if (!entry.name.starts_with(prefix)) continue;
    Journal j;
    j.path = folder + entry.name;
    j.fd = open_unlocked_file(j.path);
    if (j.fd < 0) continue;  // its run is still at work
    std::string text;
    if (!read_whole_open_file(j.fd, text)) cannot_finish(console, j.path, errno);
    parse_journal(text, j);
    // Both tests are needed: a plan cut short may miss files, and a whole one without its blocks
    // in the history must not be published.
    if (j.whole && blocks_committed(j)) {
      publish_dead_run(console, j, dead);
    } else {
      // Its blocks never reached the history: its logs are counted again,
      // and what it made goes.
      for (const MadeFile& file : j.files)
        if (has_temporary(file)) delete_os_file(temporary_path(file));
    }
    // Comes last for either outcome, so a kill before this point leaves the journal to be gone
    // through again.
    remove_journal(j);
  }
  return dead;
}

// Takes no lock, so the journals of runs still at work count as well and their temporaries are
// kept too. The files are listed whether or not the journal is whole or they are already
// published.
std::set<std::string> journal_named_files(const std::string& history) {
  std::set<std::string> named;
  std::string folder = folder_of(history);
  std::string prefix = journal_prefix(history);
  int dir = open_folder(folder);
  if (dir < 0) return named;
  for (const FolderEntry& entry : read_folder_at(dir)) {
    if (!entry.name.starts_with(prefix)) continue;
    std::string text;
    // A journal that cannot be read within 1 << 24 bytes (16 MiB) is skipped, and the names in it
    // are not protected.
    if (!read_small_in(dir, entry.name, text, 1 << 24)) continue;
    Journal j;
    parse_journal(text, j);
    for (const MadeFile& file : j.files) {
      if (!has_temporary(file)) continue;
      // Canonical paths let the caller compare names however the folder was spelled.
      named.insert(canonical_path(temporary_path(file)));
    }
  }
  close_folder(dir);
  return named;
}
