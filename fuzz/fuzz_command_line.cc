// Parses the input as a command line: arguments separated by NUL bytes.
// Many command lines end the program (help, usage, a pattern that matches
// nothing), so each input runs in a child process; the parent fails only
// when the child dies of a signal (a sanitizer report aborts it).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/run_state.h"

extern "C" const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"cairnlog"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    RunState run;
    std::string console;
    run.console.capture = &console;
    parse_command_line(run, static_cast<int>(argv.size()), argv.data());
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) std::abort();
  return 0;
}
