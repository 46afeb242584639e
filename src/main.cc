// The program is the library plus this entry point.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/process_setup.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

// Memory that runs out on a worker thread cannot unwind to main: the
// process still ends as the fatal path ends it, with status 1 and nothing
// deleted, rather than aborting.
[[noreturn]] static void end_without_memory() {
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      std::fflush(stdout);
      static const char kLine[] = "out of memory\n";
      if (write(1, kLine, sizeof kLine - 1) < 0) _exit(1);
      _exit(1);
    } catch (...) {
    }
  }
  std::abort();
}

int main(int argc, char** argv) {
  prepare_process();
  std::set_terminate(end_without_memory);
  RunState run;
  try {
    std::exit(run_program(run, argc, argv));
  } catch (const std::bad_alloc&) {
    // Memory ran out somewhere: the fatal path, so nothing is left half
    // done and the logs are kept.
    fatal(run.console, "out of memory\n");
  }
}
