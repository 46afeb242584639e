// The program is the library plus this entry point.
#include <cstdlib>
#include <new>

#include "platform/process_setup.h"
#include "run/run_sequence.h"
#include "run/run_state.h"

int main(int argc, char** argv) {
  prepare_process();
  RunState run;
  try {
    std::exit(run_program(run, argc, argv));
  } catch (const std::bad_alloc&) {
    // Memory ran out somewhere: the fatal path, so nothing is left half
    // done and the logs are kept.
    fatal(run.console, "out of memory\n");
  }
}
