/*
 * Writes the log lines that were not understood to a replacement file, which is put in place only
 * when the list is closed. Opening comes first, as it gives the stream that each line is printed
 * to; closing reports the count and records in `made` how the file came about.
 */
#include "log/unparsed_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void unparsed_lines_open(UnparsedLines& list, Console& console, const std::string& path) {
  list = UnparsedLines{};
  list.path = path;
  if (!open_replacement(path, list.file))
    fatal(console, "cannot open unparsed lines file (%s) for output\n", path.c_str());
  // A run ending on a fatal error leaves no half list behind.
  if (!list.file.temporary.empty()) console.discard_on_fatal.push_back(list.file.temporary);
}

void unparsed_line(UnparsedLines& list, std::string_view log, long long number,
                   std::string_view text) {
  // Views carry no terminator, so each is printed by its length, as in "log:12: text".
  std::fprintf(list.file.stream, "%.*s:%lld: %.*s\n", static_cast<int>(log.size()), log.data(),
               number, static_cast<int>(text.size()), text.data());
  ++list.count;
}

bool unparsed_lines_close(UnparsedLines& list, Console& console) {
  int error = 0;
  // Copied before make_replacement is handed the file, as both outcomes below need the name.
  std::string temporary = list.file.temporary;
  if (!make_replacement(list.file, error)) {
    std::erase(console.discard_on_fatal, temporary);
    console_error(console, "cairnlog: cannot write %s: %s\n", list.path.c_str(),
                  std::strerror(error));
    list.failed = true;
    return false;
  }
  list.made = MadeFile{};
  // No temporary name means there was nothing to rename.
  list.made.kind = temporary.empty() ? MadeKind::written : MadeKind::renamed;
  list.made.temporary = temporary;
  list.made.final = list.file.final;
  // Lines not understood need attention; a clean list is only news.
  if (list.count > 0)
    console_print(console, "%lld log lines not understood, listed in %s\n", list.count,
                  list.path.c_str());
  else
    console_info(console, "%lld log lines not understood, listed in %s\n", list.count,
                 list.path.c_str());
  return true;
}
