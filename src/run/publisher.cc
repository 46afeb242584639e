/*
 * Moves finished outputs from their temporary names to their final ones and notes each in the
 * journal, if there is one. The disk comes first and the record second, so a file recorded as
 * published is in place. Message parts are the exception in timing: they collect in `unsettled`
 * until one folder sync covers them, and are recorded after it. The first failure is left in the
 * publisher for the caller to report.
 */
#include "run/publisher.h"

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/folder_files.h"
#include "platform/replacement_file.h"
#include "platform/stored_files.h"
#include "platform/whole_file.h"
#include "run/run_journal.h"

// Returns false so that a caller can fail in one statement. An error of 0 becomes EIO, so a
// failure carries a real error number.
static bool fail(Publisher& publisher, const std::string& what, int error) {
  publisher.failed = what;
  publisher.error = error != 0 ? error : EIO;
  return false;
}

// The message folder of a part, opened and read once for the run's parts.
static bool message_folder_of(Publisher& publisher, const MadeFile& file) {
  MessageFolder& folder = publisher.folder;
  // The open folder serves as long as the path stays the same; another path closes it, then opens
  // and scans the new one.
  if (folder.fd >= 0 && folder.path == file.folder_path) return true;
  close_message_folder(folder);
  folder.dir = file.folder;
  folder.path = file.folder_path;
  folder.fd = open_folder(file.folder_path);
  if (folder.fd < 0) return fail(publisher, file.folder.empty() ? "." : file.folder, errno);
  scan_message_folder(folder);
  return true;
}

static bool put_in_place(Publisher& publisher, const MadeFile& file) {
  Console& console = publisher.console;
  int error = 0;
  switch (file.kind) {
    case MadeKind::written:
      break;
    case MadeKind::renamed:
      // With the temporary gone the rename is skipped, but the console line below is still printed
      // and the caller still records the file.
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
      // The line needs the number just given, so it is built here and the stored line at the end
      // is bypassed.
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

static bool record(Publisher& publisher, std::span<const size_t> files) {
  if (!publisher.journal || files.empty()) return true;
  if (journal_published(*publisher.journal, files)) return true;
  return fail(publisher, publisher.journal->path, errno);
}

bool settle_publications(Publisher& publisher) {
  if (publisher.unsettled.empty()) return true;
  // The sync must precede the record: were the record to survive a crash and the link not, the
  // finishing run would skip a part that is lost.
  sync_folder_at(publisher.folder.fd);
  bool ok = record(publisher, publisher.unsettled);
  publisher.unsettled.clear();
  return ok;
}

bool publish_made_file(Publisher& publisher, const MadeFile& file, size_t index) {
  // Standard output has nothing on the disk, and is never published again.
  bool on_disk = file.kind != MadeKind::standard_output;
  // Parts 2, 3 and 4 followed by a renamed file 5 are synced and recorded together here, before
  // file 5 is touched.
  if (on_disk && file.kind != MadeKind::message_part && !settle_publications(publisher))
    return false;
  if (!put_in_place(publisher, file)) return false;
  if (file.kind == MadeKind::message_part) {
    publisher.unsettled.push_back(index);
    return true;
  }
  return !on_disk || record(publisher, std::span<const size_t>(&index, 1));
}

static bool is_temporary(const MadeFile& file) {
  return file.kind == MadeKind::renamed || file.kind == MadeKind::folder_renamed ||
         file.kind == MadeKind::message_part;
}

static std::string temporary_path(const MadeFile& file) {
  return file.kind == MadeKind::renamed ? file.temporary : file.folder_path + file.temporary;
}

void order_made_files(MadeFiles& made) {
  // The journal knows a file by its index alone, so the order must be final before the journal is
  // written. The sort is stable: the unparsed list, put in front with place 0, stays ahead of
  // other files at 0.
  std::stable_sort(made.files.begin(), made.files.end(),
                   [](const MadeFile& a, const MadeFile& b) { return a.place < b.place; });
}

void discard_made_files(Console& console, MadeFiles& made) {
  for (const MadeFile& file : made.files) {
    // Without a temporary name the path would be the bare folder, so such a file is passed over.
    if (!is_temporary(file) || file.temporary.empty()) continue;
    std::string path = temporary_path(file);
    delete_os_file(path);
    std::erase(console.discard_on_fatal, path);
  }
  made.files.clear();
}
