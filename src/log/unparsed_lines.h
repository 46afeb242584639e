// --unparsed FILE: the log lines that counted nothing, each as
// "log:line: text", so that a change of the processor's log format shows
// instead of the figures quietly shrinking. The file appears whole at the
// end of the log stage, or not at all.
#pragma once

#include <string>
#include <string_view>

#include "base/console.h"
#include "platform/made_files.h"
#include "platform/replacement_file.h"

struct UnparsedLines {
  std::string path;  // as given; empty when no list is kept
  ReplacementFile file;
  long long count = 0;
  bool failed = false;  // the list could not be written whole
  // The number of the first line the reading of the current log gives: 1,
  // or more when an earlier run counted the lines before it.
  long long first_line = 1;
  MadeFile made;  // the list made whole, waiting to be published with the other outputs
};

// Creates the list's file (ends the run when it cannot be created).
void unparsed_lines_open(UnparsedLines& list, Console& console, const std::string& path);

// One line of `log` (its name as the console shows it), numbered from 1.
void unparsed_line(UnparsedLines& list, std::string_view log, long long number,
                   std::string_view text);

// Makes the file whole under its temporary name (in `made`) and says how
// many lines it holds; false, after "cairnlog: cannot write FILE: reason",
// when it could not be written.
bool unparsed_lines_close(UnparsedLines& list, Console& console);
