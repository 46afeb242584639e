// The end of a run: every output made, the commit, then the publication.
// The outputs were made whole under temporary names; with -l the run
// writes its journal, appends its blocks to the history (the commit), then
// puts the outputs in place (renamed, or linked for message parts, each
// printing its console line where the run had held it), appends the
// echotoss line, and -k deletes the logs last. An output that could not be
// made, or a commit that failed, publishes nothing.
#pragma once

#include <string>

#include "base/console.h"
#include "output/message_writer.h"
#include "platform/made_files.h"

struct RunState;
struct Journal;

// Puts made files in place, one after the other, each with its console
// line. Keeps the message folder open across parts.
struct Publisher {
  Console& console;
  bool finishing = false;  // a dead run's outputs: a part may be linked already
  MessageFolder folder;    // the message folder of the parts, once opened
  bool folder_scanned = false;
  int16_t last_number = 0;       // the number the last part got
  std::string failed;            // what could not be published
  int error = 0;
  explicit Publisher(Console& c) : console(c) {}
  ~Publisher() { close_message_folder(folder); }
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;
};

// Publishes one made file; false (with `failed` and `error`) when it could
// not be put in place.
bool publish_made_file(Publisher& publisher, const MadeFile& file);

// Puts made files in the order of their console lines' places.
void order_made_files(MadeFiles& made);

// Removes what was made and will not be published.
void discard_made_files(Console& console, MadeFiles& made);

// Makes the outputs of the reports stage whole, then commits and publishes
// them and deletes the logs (-k). Returns the run's status, from `status`.
int finish_night(RunState& run, int status);
