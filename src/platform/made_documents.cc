/*
 * Turns finished texts into entries of a MadeFiles list, each carrying the console place where its
 * line belongs. A document for "-" is only held in memory, while one for a path is written at once
 * by make_whole_file, which reports a failure on the console.
 */
#include "platform/made_documents.h"

#include <cerrno>
#include <cstring>

#include "base/text_format.h"
#include "platform/whole_file.h"

void cannot_write(Console& console, const std::string& what, int error) {
  // An error of 0 would print as a success text, so EIO stands in for it.
  console_error(console, "cairnlog: cannot write %s: %s\n", what.c_str(),
                std::strerror(error != 0 ? error : EIO));
}

bool make_whole_file(Console& console, const std::string& path, std::string_view text,
                     std::string line, MadeFiles& made) {
  MadeFile file;
  size_t place = console_place(console);
  int error = 0;
  if (!make_file_whole(path, text, file, error)) {
    cannot_write(console, path, error);
    made.failed = true;
    return false;
  }
  // An empty temporary name means there is no temporary file to discard.
  if (!file.temporary.empty()) console.discard_on_fatal.push_back(file.temporary);
  file.line = std::move(line);
  file.place = place;
  made.files.push_back(std::move(file));
  return true;
}

bool make_document(Console& console, const std::string& path, std::string text,
                   const char* name, MadeFiles& made) {
  if (path == "-") {
    MadeFile file;
    file.kind = MadeKind::standard_output;
    file.text = std::move(text);
    file.title = name;
    file.place = console_place(console);
    made.files.push_back(std::move(file));
    return true;
  }
  return make_whole_file(console, path, text,
                         format_text("writing %s to %s\n", name, path.c_str()), made);
}
