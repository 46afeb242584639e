// Putting made files in place: renamed over their final names, linked to
// the next free message number, or written to standard output, each with
// its console line. The run's publication and the finishing of a killed
// run's journal both go through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/console.h"
#include "output/message_writer.h"
#include "platform/made_files.h"

struct Journal;

// Puts made files in place, one after the other, each with its console
// line, and records each in the run's journal when there is one. Keeps the
// message folder open across parts: parts linked one after the other are
// made durable together, by one sync of their folder, and recorded only
// then.
struct Publisher {
  Console& console;
  Journal* journal = nullptr;  // where the publications are recorded
  bool finishing = false;  // a dead run's outputs: a part may be linked already
  MessageFolder folder;    // the message folder of the parts, once opened
  int16_t last_number = 0;       // the number the last part got
  std::vector<size_t> unsettled;  // parts linked since the folder was synced (their indices)
  std::string failed;            // what could not be published
  int error = 0;
  explicit Publisher(Console& c) : console(c) {}
  ~Publisher() { close_message_folder(folder); }
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;
};

// Publishes one made file, the `index`th of those the journal names; false
// (with `failed` and `error`) when it could not be put in place or
// recorded. A part linked is settled later, with the parts after it; any
// other file on the disk settles them first.
bool publish_made_file(Publisher& publisher, const MadeFile& file, size_t index);

// Makes the parts linked since the last sync of their folder durable and
// records them; false (with `failed` and `error`) when the record could not
// be written. Due after the last file.
bool settle_publications(Publisher& publisher);

// Puts made files in the order of their console lines' places.
void order_made_files(MadeFiles& made);

// Removes what was made and will not be published.
void discard_made_files(Console& console, MadeFiles& made);
