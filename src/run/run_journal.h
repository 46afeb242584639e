// The journal of a run with -l: written beside the history file before the
// commit (NAME.pending-ID), locked for as long as the run lives. It names
// the run's blocks (so that a later run can tell whether they reached the
// history), every output made with its final place, and every log -k is to
// delete with the size and time counted; each publication is recorded as
// it happens. A run that finds the journal of a dead run finishes it before
// anything else: it publishes what the dead run committed, or removes what
// it made when its blocks are not in the history.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/console.h"
#include "platform/files.h"
#include "platform/made_files.h"

struct JournalLog {
  std::string shown;     // the path as the program names it
  std::string path;      // operating system path, absolute
  FileStamp counted;
};

struct Journal {
  std::string path;       // operating system path of the journal
  int fd = -1;            // open and locked
  std::string day;        // when it was made: "publishing the outputs of the run of DAY"
  std::string history;    // the history file, absolute
  int64_t blocks_from = 0;    // the blocks begin at a block boundary at or after this
  int64_t blocks_length = 0;
  uint64_t blocks_hash = 0;
  int64_t committed_at = -1;  // where the blocks were appended, once known
  std::vector<MadeFile> files;
  std::vector<bool> published;
  std::string echotoss_path;  // absolute; empty when no line is due
  std::string echotoss_shown;
  std::string echotoss_line;
  int64_t echotoss_from = -1;  // the echotoss file's size just before the line was appended
  bool echotoss_done = false;
  std::vector<JournalLog> logs;
  bool whole = false;         // its last line of the first write was read
};

// Writes the run's journal before its commit; false (errno set) when it
// could not be written.
bool write_journal(Journal& journal, const std::string& history, const std::string& day);

// Records publications (of the files of those indices) in one write;
// false (errno set) when the record could not be written.
bool journal_published(Journal& journal, std::span<const size_t> files);
bool journal_committed(Journal& journal, int64_t offset);
// The echotoss file's size is recorded before the line is appended, so
// that a run finishing a journal knows a line appended before a kill.
bool journal_echotossing(Journal& journal, int64_t size_before);
bool journal_echotossed(Journal& journal);

// Removes the journal (everything it names is done, or undone).
void remove_journal(Journal& journal);

// What finishing the journals of dead runs came to.
struct DeadJournals {
  bool logs_deleted = false;  // a log such a journal named was deleted (it was counted)
};

// Finishes or removes the journals of dead runs beside the history file
// `history_out` of -l. A journal that cannot be finished ends the run with
// status 1.
DeadJournals finish_dead_journals(Console& console, const std::string& history_out);

// The operating system paths every journal beside the history file names
// (made files), as canonical_path gives them: temporary files that must
// not be taken for stale ones.
std::set<std::string> journal_named_files(const std::string& history);

// The journals of the history file (operating system path) begin with this.
std::string journal_prefix(const std::string& history);
