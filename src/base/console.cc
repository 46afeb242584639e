/*
 * Routes console text to its destination and ends runs. Printed lines are formatted and pass
 * through console_write, which checks in order for muted, holding, quiet and captured before it
 * writes to `out`; error lines skip those checks and go straight to the error side. Held text
 * gathers in one string, and places are offsets into it, so it can be released piece by piece in
 * order. Both ways of ending a run release what is held, flush, and settle the exit status before
 * calling end_run or exiting.
 */
#include "base/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "base/text_format.h"

static void console_vprint(Console& console, const char* format, va_list args) {
  console_write(console, vformat_text(format, args));
}

static void write_err(Console& console, std::string_view text) {
  if (console.capture_err) {
    console.capture_err->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), console.err);
}

// Quiet: each line on standard error with the program's name before it. The
// carriage returns, line ends and indentation that lay out an interactive
// console are left out where a line begins.
static void write_quiet(Console& console, std::string_view text) {
  // Standard output is flushed first so that its earlier text appears before this error text when
  // both go to one terminal.
  if (!console.capture) std::fflush(console.out);
  while (!text.empty()) {
    if (console.err_line_start) {
      size_t skip = text.find_first_not_of("\r\n ");
      // Text made only of line ends and spaces prints nothing here, and the next text still counts
      // as a line start. "\r\n  reading" comes out as "cairnlog: reading".
      if (skip == std::string_view::npos) return;
      text.remove_prefix(skip);
      write_err(console, "cairnlog: ");
      console.err_line_start = false;
    }
    size_t end = text.find('\n');
    size_t length = end == std::string_view::npos ? text.size() : end + 1;
    write_err(console, text.substr(0, length));
    // A line may arrive in several writes; the name is put before it again only after a line end
    // has gone out.
    if (end != std::string_view::npos) console.err_line_start = true;
    text.remove_prefix(length);
  }
}

void console_write(Console& console, std::string_view text) {
  if (console.muted) return;
  if (console.holding) {
    console.held.append(text);
    return;
  }
  if (console.quiet) {
    write_quiet(console, text);
    return;
  }
  if (console.capture) {
    console.capture->append(text);
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), console.out) != text.size())
    console.write_failed = true;
}

// Destinations, quiet mode and the way to end a run are carried over, while held text and places
// start empty, so the copy never releases text held by the original.
Console muted_console(const Console& console) {
  Console muted;
  muted.out = console.out;
  muted.capture = console.capture;
  muted.end_run = console.end_run;
  muted.err = console.err;
  muted.capture_err = console.capture_err;
  muted.quiet = console.quiet;
  muted.muted = true;
  return muted;
}

void console_hold(Console& console) {
  console.holding = true;
}

size_t console_place(Console& console) {
  console.places.push_back(console.held.size());
  return console.places.size() - 1;
}

// Writes only the part not yet released. With 100 bytes held and places at 40 and 70, releasing
// them in turn writes bytes 0 to 39, then 40 to 69, and a full release writes the rest. A place
// already passed writes nothing.
static void write_held(Console& console, size_t upto) {
  if (upto <= console.released) return;
  std::string text = console.held.substr(console.released, upto - console.released);
  console.released = upto;
  bool holding = console.holding;
  // Holding is switched off for this write, or console_write would append the text to `held`
  // again.
  console.holding = false;
  console_write(console, text);
  console.holding = holding;
}

void console_stop_holding(Console& console) { console.holding = false; }

void console_release_to(Console& console, size_t place) {
  if (place < console.places.size()) write_held(console, console.places[place]);
}

void console_release(Console& console) {
  write_held(console, console.held.size());
  console.holding = false;
  console.held.clear();
  console.released = 0;
  console.places.clear();
}

void console_print(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vprint(console, format, args);
  va_end(args);
}

void console_info(Console& console, const char* format, ...) {
  if (console.quiet) return;
  va_list args;
  va_start(args, format);
  console_vprint(console, format, args);
  va_end(args);
}

void console_flush(Console& console) {
  if (!console.capture && std::fflush(console.out) != 0) console.write_failed = true;
  if (!console.capture_err) std::fflush(console.err);
}

void console_verror(Console& console, const char* format, va_list args) {
  char text[1024];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n < 0) return;
  // vsnprintf returns the full length even when it had to cut, so the length is limited to the
  // 1023 bytes that fit.
  size_t length = std::min(static_cast<size_t>(n), sizeof text - 1);
  if (!console.capture_err) std::fflush(console.out);
  write_err(console, std::string_view(text, length));
}

void console_error(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_verror(console, format, args);
  va_end(args);
}

// A quiet console ends its last line before the run ends.
static void end_quiet_line(Console& console) {
  if (console.quiet && !console.err_line_start) {
    write_err(console, "\n");
    console.err_line_start = true;
  }
}

void fatal(Console& console, const char* format, ...) {
  // Unmuting comes first, or both the held text and the message would be dropped.
  console.muted = false;
  console_release(console);
  va_list args;
  va_start(args, format);
  console_vprint(console, format, args);
  va_end(args);
  // Must follow the message, since only then is it known whether the last quiet line still lacks
  // its end.
  end_quiet_line(console);
  for (const std::string& path : console.discard_on_fatal) std::remove(path.c_str());
  console.discard_on_fatal.clear();
  int status = console_end_status(console, 1);
  // A hook that is set has to leave by itself, for example by throwing; without one the process
  // exits below.
  if (console.end_run) console.end_run(status);
  std::exit(status);
}

int console_end_status(Console& console, int status) {
  console_release(console);
  console_flush(console);
  // A captured console keeps its status. Otherwise a failed write turns 0 into 1, while a status
  // that is already nonzero stays as it is.
  if (console.capture || !(console.write_failed || std::ferror(console.out))) return status;
  write_err(console, "cairnlog: write error on standard output\n");
  if (!console.capture_err) std::fflush(console.err);
  return status == 0 ? 1 : status;
}

void finish(Console& console, int status) {
  end_quiet_line(console);
  status = console_end_status(console, status);
  if (console.end_run) console.end_run(status);
  std::exit(status);
}
