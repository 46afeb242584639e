#include "platform/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got >= 0 && got != fd) close(got);
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A write lease that breaks (-k, while a log is deleted) is noticed by
  // asking, not by its signal.
  std::signal(SIGIO, SIG_IGN);
#ifdef __GLIBC__
  // Large blocks are mapped of their own and given back when freed. The
  // C library would otherwise raise that size each time such a block is
  // freed, until the tables the workers of a log read on several threads
  // make and free chunk after chunk stay in each thread's heap, not given
  // back (with 15 threads on a 1 GB log, 43 MB at the peak against 27 MB).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
