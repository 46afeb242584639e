// Putting made files in place: renamed over their final names, linked to
// the next free message number, or written to standard output, each with
// its console line. The run's publication and the finishing of a killed
// run's journal both go through it.
#pragma once

#include <cstdint>
#include <string>

#include "base/console.h"
#include "output/message_writer.h"
#include "platform/made_files.h"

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
