// The one path by which progress and error lines reach the console. The
// program points it at standard output; a test points it at a string.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct Console {
  FILE* out = stdout;              // where lines go when nothing captures them
  std::string* capture = nullptr;  // tests: collect the bytes here instead
  // Where a run that ends goes instead of exiting the process, when set (the
  // fuzz targets end a run by throwing out of it); it must not return.
  void (*end_run)(int status) = nullptr;
  FILE* err = stderr;                  // refusals of the command line and other errors
  std::string* capture_err = nullptr;  // tests: collect the error bytes here
  // Quiet (for cron): information lines are dropped, and every other line
  // goes to `err`, each beginning with the program's name.
  bool quiet = false;
  bool err_line_start = true;  // quiet: the next byte on `err` begins a line
  // Muted: a reading done again for figures beside the run's own (a period
  // compared with, the last days of everything read) says nothing, but the
  // line of a fatal error.
  bool muted = false;
  // A write to `out` failed (a full device, a closed pipe): the run goes on
  // and ends with status 1.
  bool write_failed = false;
  // Temporary files a run ending on a fatal error removes (a report not yet
  // put in place).
  std::vector<std::string> discard_on_fatal = {};
  // While the outputs are made, before they are published, console text is
  // held, and each output's own line (the "writing ..." line) has a place
  // in it, printed when the output is published.
  bool holding = false;
  std::string held = {};
  size_t released = 0;          // held text already written out
  std::vector<size_t> places = {};  // offsets in `held`, one per output line
};

// A console for a reading done again: it writes where `console` writes
// and ends a run as it does, and says nothing but a fatal error's line.
Console muted_console(const Console& console);

// Starts holding console text.
void console_hold(Console& console);
// A place for a line in the held text, right after what was held so far;
// its number, by which it is released.
size_t console_place(Console& console);
// Lines printed from now on go out at once, after the held text released so
// far; the rest of it waits for console_release_to.
void console_stop_holding(Console& console);
// Writes the held text up to the place (which then takes its line).
void console_release_to(Console& console, size_t place);
// Writes all held text and stops holding.
void console_release(Console& console);

// Information lines: what is being read, processed, collected, generated,
// written and deleted, progress and timings. A quiet console drops them.
void console_info(Console& console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Every other line (warnings, refusals, errors, requested texts).
void console_write(Console& console, std::string_view text);
void console_print(Console& console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void console_flush(Console& console);

// Lines for standard error (the long options' refusals).
void console_error(Console& console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void console_verror(Console& console, const char* format, va_list args);

// Prints one line (the caller's format, line end included where the message
// has one) and ends the process with exit status 1.
[[noreturn]] void fatal(Console& console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Flushes the console and returns the status the run ends with: `status`,
// or 1 after a failed console write, which is then told on standard error.
int console_end_status(Console& console, int status);

// Flushes the console and ends the process with `status` (the usage and
// help texts end a run this way).
[[noreturn]] void finish(Console& console, int status);
