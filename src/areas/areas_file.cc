/*
 * Fills the area table from areas files. load_areas expands the pattern and passes each match to
 * read_areas_file, which skips the first line and hands the rest to read_area_line. That marks the
 * area as listed and counts its links. All files share the caller's line buffer and add to the
 * same table, so they must be read one after another.
 */
#include "areas/areas_file.h"

#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text_reader.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

constexpr size_t kAreasPieceLength = 2046;
constexpr size_t kMaxTagLength = 255;

static bool is_comment_mark(char c) { return c == '%' || c == ';' || c == '*' || c == '-'; }

static void skip_word(ScanCursor& c) {
  while (c.p < c.end && !is_white(static_cast<unsigned char>(*c.p))) ++c.p;
}

// One line after the first: "storage-path TAG link link ...".
static void read_area_line(Console& console, StatsStore& stats, std::string_view line,
                           char* tag) {
  ScanCursor c = scan_cursor(line);
  scan_space(c);
  // Blank lines and comment lines leave before any lookup, so they add no area.
  if (c.p == c.end || is_comment_mark(*c.p)) return;
  skip_word(c);
  scan_space(c);

  // A tag too long for the work buffer is cut; the rest of its word is
  // still part of the tag, not a link.
  size_t length = 0;
  while (c.p < c.end && !is_white(static_cast<unsigned char>(*c.p))) {
    // Characters past the 255th are dropped, but the loop still runs to the end of the word. The
    // buffer gets no terminating NUL; `length` alone says where the tag ends.
    if (length < kMaxTagLength) tag[length++] = fold_upper(*c.p);
    ++c.p;
  }
  look_up_area(stats, console, std::string_view(tag, length));
  // The record is the one the lookup just made current, so no other area lookup may come between
  // the two lines.
  AreaStats& area = stats.areas.current_record();
  area.listed = true;

  for (;;) {
    scan_space(c);
    if (c.p == c.end) break;
    skip_word(c);
    ++area.link_count;
  }
  // One word of the links is not counted: three words after the tag raise a count of 0 to 3 and
  // leave 2. The test keeps a count of 0 from going below zero.
  if (area.link_count != 0) --area.link_count;
}

void read_areas_file(Console& console, StatsStore& stats, std::string_view path,
                     std::span<char> line_buffer) {
  // The lower-case form is for messages only; the file is opened under the path as given.
  std::string lower = ascii_lower(path);
  int fd = open_for_reading(path);
  if (fd < 0) {
    console_print(console, "cannot open area definition file %s.\n", lower.c_str());
    return;
  }
  console_info(console, "collecting additional areas from %s ... ", lower.c_str());

  TextReader reader;
  text_reader_start(reader, fd, line_buffer.data(), line_buffer.size(), kAreasPieceLength);
  char tag[kMaxTagLength];
  TextPiece piece;
  bool first = true;
  while (text_reader_next(reader, piece)) {
    if (first) {
      first = false;  // the system's own name line
      continue;
    }
    read_area_line(console, stats, piece.text, tag);
  }
  close_file(fd);

  console_info(console, "%d areas\n", stats.areas.count());
  // The count covers the whole table, so a file without areas ends the run only if nothing was
  // added earlier either.
  if (stats.areas.count() == 0)
    fatal(console, "\nfurther processing unwise without areas to process!\n");
}

AreasRead load_areas(Console& console, StatsStore& stats, std::string_view areas_pattern,
                     std::string_view log_pattern, std::span<char> line_buffer) {
  AreasRead read;
  std::vector<FoundFile> found = find_files(areas_pattern);
  if (found.empty()) {
    console_print(console, "no filename matching (%s)\n", ascii_lower(areas_pattern).c_str());
    console_print(console, "  using only %d areas identified in %s\n", stats.areas.count(),
                  ascii_lower(log_pattern).c_str());
    return read;
  }
  // The pattern's leading path is put before each found name to make a path that can be opened.
  std::string prefix = path_prefix(areas_pattern);
  for (const FoundFile& file : found)
    read_areas_file(console, stats, prefix + file.name, line_buffer);
  read.files = static_cast<int>(found.size());
  read.loaded = true;
  return read;
}
