// Documents made whole for the publication of a run: a file under a
// temporary name beside its final one, or a text kept for standard output,
// each with the console line printed when it is published.
#pragma once

#include <string>
#include <string_view>

#include "base/console.h"
#include "platform/made_files.h"

// Prints "cairnlog: cannot write WHAT: reason" on standard error.
void cannot_write(Console& console, const std::string& what, int error);

// Makes `text` whole under a temporary name beside `path` and adds it to
// `made` with `line`, printed when it is published, at the console's
// current place. False (with `made.failed` set), after "cairnlog: cannot
// write PATH: reason", when it could not be made.
bool make_whole_file(Console& console, const std::string& path, std::string_view text,
                     std::string line, MadeFiles& made);

// A whole document for standard output ("-") or for the file `path`, whose
// line is "writing NAME to PATH".
bool make_document(Console& console, const std::string& path, std::string text,
                   const char* name, MadeFiles& made);
