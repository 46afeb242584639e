// Helpers shared by the tests: scratch directories, files, and running the
// real binary.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"

// A fresh directory under the system's temporary folder, removed with all
// it holds when the object goes.
struct ScopedTempDir {
  std::string path;
  ScopedTempDir();
  ~ScopedTempDir();
  std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Sets a file's modification time `seconds` before now: a log no process
// is writing any more.
void age_file(const std::string& path, int seconds);

// A console that writes to standard error, where death tests look for the
// fatal line.
Console& stderr_console();

// The lines of a text, each without its `end` character; a final line
// without one counts too.
std::vector<std::string> split_lines(const std::string& text, char end = '\n');

struct BinaryResult {
  int status = -1;
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error, byte for byte
};

// Runs the cairnlog binary in `dir` with the arguments; standard input is
// closed. Extra environment settings ("TZ=UTC") may be given.
BinaryResult run_binary(const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {});

// The same with `input` arriving on standard input through a pipe.
BinaryResult run_binary_with_input(const std::string& dir, const std::vector<std::string>& args,
                                   const std::string& input);

// The same, with the binary running as the user `uid` (with that number as
// its group and no others); status 126 when the switch of user failed.
BinaryResult run_binary_as(unsigned uid, const std::string& dir,
                           const std::vector<std::string>& args);

// Runs a shell script in `dir` with the binary's path in $CAIRNLOG (for
// limits, redirections and closed descriptors); standard output is
// captured, standard error goes to the file ERR in `dir`.
BinaryResult run_shell(const std::string& dir, const std::string& script);

// The environment that freezes the binary's clock at `when`
// ("2026-12-21 14:20:03", local time of `tz`) in the time zone `tz`; empty when the clock
// library is not installed.
std::vector<std::string> frozen_clock_env(const std::string& when, const std::string& tz);

// A tmpfs of 64 KiB mounted at a folder with only `room` bytes of it free
// (root only); unmounted when the object goes.
struct SmallDisk {
  std::string path;
  bool mounted = false;
  bool mount_at(const std::string& where, size_t room);
  ~SmallDisk();
};
