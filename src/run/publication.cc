#include "run/publication.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "history/history_writer.h"
#include "log/log_files.h"
#include "base/text_format.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/folder_files.h"
#include "platform/journal_file.h"
#include "platform/made_documents.h"
#include "platform/replacement_file.h"
#include "platform/stored_files.h"
#include "platform/whole_file.h"
#include "run/log_deletion_stage.h"
#include "run/run_journal.h"
#include "run/run_state.h"

static bool fail(Publisher& publisher, const std::string& what, int error) {
  publisher.failed = what;
  publisher.error = error != 0 ? error : EIO;
  return false;
}

// The message folder of a part, opened and read once for the run's parts.
static bool message_folder_of(Publisher& publisher, const MadeFile& file) {
  MessageFolder& folder = publisher.folder;
  if (folder.fd >= 0 && folder.path == file.folder_path) return true;
  close_message_folder(folder);
  folder.dir = file.folder;
  folder.path = file.folder_path;
  folder.fd = open_folder(file.folder_path);
  if (folder.fd < 0) return fail(publisher, file.folder.empty() ? "." : file.folder, errno);
  scan_message_folder(folder);
  return true;
}

bool publish_made_file(Publisher& publisher, const MadeFile& file) {
  Console& console = publisher.console;
  int error = 0;
  switch (file.kind) {
    case MadeKind::written:
      break;
    case MadeKind::renamed:
      if (!entry_exists(file.temporary)) break;  // published before a kill
      if (!publish_replacement(file.temporary, file.final, error))
        return fail(publisher, file.final, error);
      break;
    case MadeKind::folder_renamed:
      if (!message_folder_of(publisher, file)) return false;
      if (!exists_in(publisher.folder.fd, file.temporary)) break;
      if (!rename_in(publisher.folder.fd, file.temporary, file.final))
        return fail(publisher, file.folder + file.final, errno);
      sync_folder_at(publisher.folder.fd);
      break;
    case MadeKind::message_part: {
      if (!message_folder_of(publisher, file)) return false;
      if (!exists_in(publisher.folder.fd, file.temporary)) break;  // linked and cleared
      int16_t number = publish_message_part(publisher.folder, file, publisher.finishing, error);
      if (number == 0) return fail(publisher, file.folder + file.temporary, error);
      publisher.last_number = number;
      console_info(console, "%s", message_part_line(file, number).c_str());
      return true;
    }
    case MadeKind::standard_output:
      console_flush(console);
      if (!write_standard_output(file.text)) {
        console_print(console, "error writing %s to standard output\n", file.title.c_str());
        return fail(publisher, "standard output", EIO);
      }
      return true;
  }
  if (!file.line.empty()) console_info(console, "%s", file.line.c_str());
  return true;
}

static bool is_temporary(const MadeFile& file) {
  return file.kind == MadeKind::renamed || file.kind == MadeKind::folder_renamed ||
         file.kind == MadeKind::message_part;
}

static std::string temporary_path(const MadeFile& file) {
  return file.kind == MadeKind::renamed ? file.temporary : file.folder_path + file.temporary;
}

void order_made_files(MadeFiles& made) {
  std::stable_sort(made.files.begin(), made.files.end(),
                   [](const MadeFile& a, const MadeFile& b) { return a.place < b.place; });
}

void discard_made_files(Console& console, MadeFiles& made) {
  for (const MadeFile& file : made.files) {
    if (!is_temporary(file) || file.temporary.empty()) continue;
    std::string path = temporary_path(file);
    delete_os_file(path);
    std::erase(console.discard_on_fatal, path);
  }
  made.files.clear();
}

// The logs -k will delete, as the journal names them.
static std::vector<JournalLog> logs_to_delete(const RunState& run) {
  std::vector<JournalLog> logs;
  if (!run.settings.delete_logs || run.settings.period_selected) return logs;
  for (const LogFileRead& read : run.logs_read) {
    if (read.path.empty() || read.path == "(standard input)") continue;
    if (read.read_failed || !read.read_to_end || read.left_in_line > 0) continue;
    logs.push_back(JournalLog{read.path, absolute_path(resolve_path(read.path)),
                              FileStamp{read.size, read.modified_ns}});
  }
  return logs;
}

// Journal paths are absolute, so that a run started elsewhere finishes it.
static std::vector<MadeFile> journaled_files(const MadeFiles& made) {
  std::vector<MadeFile> files;
  for (MadeFile file : made.files) {
    if (file.kind == MadeKind::standard_output) file.text.clear();
    if (file.kind == MadeKind::renamed) {
      file.temporary = absolute_path(file.temporary);
      file.final = absolute_path(file.final);
    }
    if (file.kind == MadeKind::folder_renamed || file.kind == MadeKind::message_part)
      file.folder_path = absolute_path(file.folder_path);
    files.push_back(std::move(file));
  }
  return files;
}

static std::string day_of(const std::tm& local) {
  return format_text("%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

static bool echotoss_due(const RunState& run, const Publisher& publisher) {
  const RunSettings& s = run.settings;
  return s.message_mode && !s.echomail_address.empty() && !s.echotoss_file.empty() &&
         publisher.last_number != 0;
}

// Temporary files killed runs left beside this run's outputs; those a
// journal names are kept for the run that finishes it.
static void remove_stale_outputs(RunState& run) {
  const RunSettings& s = run.settings;
  std::set<std::string> keep = journal_named_files(resolve_path(s.history_out));
  std::set<std::string> finals;
  if (s.write_report_file && s.report_file != "-") finals.insert(s.report_file);
  if (!s.unparsed_file.empty()) finals.insert(s.unparsed_file);
  for (const MadeFile& file : run.outputs.made.files)
    if (file.kind == MadeKind::renamed) finals.insert(file.final);
  for (const std::string& name : finals) remove_stale_replacements(name, keep);
  const MessageFolder& folder = run.outputs.message_folder;
  if (folder.fd >= 0) remove_stale_message_files(folder, keep);
}

int finish_night(RunState& run, int status) {
  const RunSettings& settings = run.settings;
  Console& console = run.console;
  MadeFiles& made = run.outputs.made;
  console_stop_holding(console);
  if (run.unparsed.failed) made.failed = true;
  if (!run.unparsed.path.empty() && !run.unparsed.failed) {
    run.unparsed.made.place = 0;
    made.files.insert(made.files.begin(), run.unparsed.made);
  }
  order_made_files(made);
  bool nothing_published = made.failed;
  Journal journal;
  if (!made.failed && settings.write_history) {
    journal.files = journaled_files(made);
    journal.logs = logs_to_delete(run);
    if (settings.message_mode && !settings.echomail_address.empty() &&
        !settings.echotoss_file.empty()) {
      journal.echotoss_shown = settings.echotoss_file;
      journal.echotoss_path = absolute_path(resolve_path(settings.echotoss_file));
      journal.echotoss_line = settings.echotoss_area + "\n";
    }
    journal.blocks_from = run.history_seen.end;
    journal.blocks_length = static_cast<int64_t>(run.pending_blocks.text.size());
    journal.blocks_hash = run.pending_blocks.hash;
    std::string history = absolute_path(resolve_path(settings.history_out));
    if (!write_journal(journal, history, day_of(run.started))) {
      console_release(console);
      cannot_write(console, journal.path, errno);
      nothing_published = true;
    } else {
      HistoryCommit commit = commit_history(console, settings.history_out, run.pending_blocks,
                                            run.history_seen, run.logs_read);
      if (commit.written) {
        journal_committed(journal, commit.offset);
      } else {
        run.history_write_failed = true;
        remove_journal(journal);
        nothing_published = true;
      }
    }
  }
  if (nothing_published) {
    discard_made_files(console, made);
    console_release(console);
    if (settings.delete_logs) console_print(console, "log files not deleted: output incomplete\n");
    return 1;
  }

  Publisher publisher(console);
  bool published = true;
  for (size_t i = 0; i < made.files.size() && published; ++i) {
    const MadeFile& file = made.files[i];
    console_release_to(console, file.place);
    if (!publish_made_file(publisher, file)) {
      if (file.kind != MadeKind::standard_output) {
        published = false;
        break;
      }
      run.outputs.report_write_failed = true;  // told already; the rest is published all the same
    }
    if (journal.fd >= 0 && !journal_published(journal, i)) {
      published = false;
      publisher.failed = journal.path;
      publisher.error = errno;
    }
  }
  console_release(console);
  if (published && echotoss_due(run, publisher)) {
    if (!append_echotoss(publisher.folder, settings.echotoss_file, settings.echotoss_area + "\n")) {
      console_print(console, "error writing echotoss file %s\n", settings.echotoss_file.c_str());
      status = 1;
    } else if (journal.fd >= 0) {
      journal_echotossed(journal);
    }
  }
  if (!published) {
    // The journal stays: the next run publishes the rest.
    cannot_write(console, publisher.failed, publisher.error);
    if (settings.delete_logs) console_print(console, "log files not deleted: output incomplete\n");
    return 1;
  }
  // Everything is published: the journal goes before -k deletes the logs,
  // so that a kill during the deletion leaves no journal to finish (the next
  // run deletes what is left, which its positions show counted).
  if (journal.fd >= 0) remove_journal(journal);
  bool output_failed = run.outputs.report_write_failed || run.history_write_failed || status != 0;
  if (output_failed) status = 1;
  for (const LogFileRead& read : run.logs_read)
    if (read.read_failed) status = 1;
  if (settings.delete_logs) {
    if (output_failed) {
      console_print(console, "log files not deleted: output incomplete\n");
    } else if (settings.period_selected) {
      // The logs still hold the days outside the period.
      console_print(console, "log files not deleted: a period was selected\n");
    } else if (!delete_log_files(run)) {
      status = 1;
    }
  }
  remove_stale_outputs(run);
  return status;
}
