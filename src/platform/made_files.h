// The outputs of a run made whole under temporary names, waiting to be
// published: renamed over their final names, or, for message parts, linked
// to the next free message number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class MadeKind {
  renamed,          // `temporary` is renamed over `final` (operating system paths)
  written,          // written directly (a device, a pipe): nothing to publish
  folder_renamed,   // in the message folder: `temporary` renamed over `final` (names)
  message_part,     // in the message folder: `temporary` linked to the next N.msg
  standard_output,  // `text` written to standard output when published
};

constexpr size_t kNoPlace = static_cast<size_t>(-1);

struct MadeFile {
  MadeKind kind = MadeKind::renamed;
  std::string temporary;
  std::string final;
  std::string line;          // printed (an information line) when it is published
  size_t place = kNoPlace;   // that line's place in the held console text
  unsigned long long inode = 0;
  int16_t part_number = 0;   // message parts: the number in the series, and the
  std::string title;         // report title the console line names
  std::string text;          // standard_output: the document
  std::string folder;        // folder_renamed, message_part: the message directory as shown
  std::string folder_path;   // and its operating system path ("" or ending in '/')
};

// What making the outputs came to: the files in the order of their places,
// and the first failure (the run stops before its commit).
struct MadeFiles {
  std::vector<MadeFile> files;
  bool failed = false;
};
