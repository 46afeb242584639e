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
#include "platform/path.h"
#include "platform/replacement_file.h"
#include "platform/stored_files.h"
#include "platform/whole_file.h"
#include "run/log_deletion_stage.h"
#include "run/publisher.h"
#include "run/run_journal.h"

// The logs -k will delete, as the journal names them.
static std::vector<JournalLog> logs_to_delete(const Night& night) {
  std::vector<JournalLog> logs;
  if (!night.settings.delete_logs || night.settings.period_selected) return logs;
  for (const LogFileRead& read : night.logs) {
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

static bool echotoss_due(const RunSettings& s, const Publisher& publisher) {
  return s.message_mode && !s.echomail_address.empty() && !s.echotoss_file.empty() &&
         publisher.last_number != 0;
}

// Temporary files killed runs left beside this run's outputs; those a
// journal names are kept for the run that finishes it. The journals lie
// beside the history file of -l and, for a run that reads the nightly
// history through -i from elsewhere (a monthly report into the same
// message folder), beside those of -i.
static void remove_stale_outputs(const Night& night) {
  const RunSettings& s = night.settings;
  std::set<std::string> keep = journal_named_files(resolve_path(s.history_out));
  if (s.read_history) {
    std::string prefix = path_prefix(s.history_in);
    for (const FoundFile& file : find_files(s.history_in))
      keep.merge(journal_named_files(resolve_path(prefix + file.name)));
  }
  std::set<std::string> finals;
  if (s.write_report_file && s.report_file != "-") finals.insert(s.report_file);
  if (!s.unparsed_file.empty()) finals.insert(s.unparsed_file);
  for (const MadeFile& file : night.outputs.made.files)
    if (file.kind == MadeKind::renamed) finals.insert(file.final);
  for (const std::string& name : finals) remove_stale_replacements(name, keep);
  const MessageFolder& folder = night.outputs.message_folder;
  if (folder.fd >= 0) remove_stale_message_files(folder, keep);
}

int finish_night(Console& console, const Night& night) {
  const RunSettings& settings = night.settings;
  MadeFiles& made = night.outputs.made;
  bool report_failed = night.outputs.report_write_failed;
  int status = 0;
  console_stop_holding(console);
  if (night.unparsed.failed) made.failed = true;
  if (!night.unparsed.path.empty() && !night.unparsed.failed) {
    MadeFile list = night.unparsed.made;
    list.place = 0;
    made.files.insert(made.files.begin(), std::move(list));
  }
  order_made_files(made);
  bool nothing_published = made.failed;
  Journal journal;
  if (!made.failed && settings.write_history) {
    journal.files = journaled_files(made);
    journal.logs = logs_to_delete(night);
    if (settings.message_mode && !settings.echomail_address.empty() &&
        !settings.echotoss_file.empty()) {
      journal.echotoss_shown = settings.echotoss_file;
      journal.echotoss_path = absolute_path(resolve_path(settings.echotoss_file));
      journal.echotoss_line = settings.echotoss_area + "\n";
    }
    journal.blocks_from = night.seen.end;
    journal.blocks_length = night.blocks.length;
    journal.blocks_hash = night.blocks.hash;
    std::string history = absolute_path(resolve_path(settings.history_out));
    if (!write_journal(journal, history, day_of(night.started))) {
      console_release(console);
      cannot_write(console, journal.path, errno);
      nothing_published = true;
    } else {
      HistoryCommit commit =
          commit_history(console, settings.history_out, night.blocks, night.seen, night.logs);
      if (commit.written) {
        journal_committed(journal, commit.offset);
      } else {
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
  if (journal.fd >= 0) publisher.journal = &journal;
  bool published = true;
  for (size_t i = 0; i < made.files.size() && published; ++i) {
    const MadeFile& file = made.files[i];
    console_release_to(console, file.place);
    if (!publish_made_file(publisher, file, i)) {
      if (file.kind != MadeKind::standard_output) {
        published = false;
        break;
      }
      report_failed = true;  // told already; the rest is published all the same
    }
  }
  if (published && !settle_publications(publisher)) published = false;
  console_release(console);
  if (published && echotoss_due(settings, publisher)) {
    if (journal.fd >= 0)
      journal_echotossing(journal, echotoss_size(publisher.folder, settings.echotoss_file));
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
  bool output_failed = report_failed || status != 0;
  if (output_failed) status = 1;
  for (const LogFileRead& read : night.logs)
    if (read.read_failed) status = 1;
  if (settings.delete_logs) {
    if (output_failed) {
      console_print(console, "log files not deleted: output incomplete\n");
    } else if (settings.period_selected) {
      // The logs still hold the days outside the period.
      console_print(console, "log files not deleted: a period was selected\n");
    } else if (!delete_log_files(console, settings, night.logs)) {
      status = 1;
    }
  }
  remove_stale_outputs(night);
  return status;
}
