// The program is the library plus this entry point.
#include <cstdlib>

#include "run/run_sequence.h"
#include "run/run_state.h"

int main(int argc, char** argv) {
  RunState run;
  std::exit(run_program(run, argc, argv));
}
