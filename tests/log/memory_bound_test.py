#!/usr/bin/env python3
"""Runs cairnlog on the logs that cost a reader on several threads the most
memory for their size (log_shapes.py: 400,000 short runs cycling through 300
days, a million runs each on a day of its own) with --threads=1 and on 15
threads, and checks that the peak resident set of the runs on 15 threads
stays within what the README promises: at most THREAD_BYTES a thread more
than on one thread.

usage: memory_bound_test.py CAIRNLOG

Not for a sanitizer build, whose shadow memory the figures would count.
"""
import os, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
import log_shapes  # noqa: E402

TIME = '/usr/bin/time'  # Debian package "time"
THREADS = 15
# The parts of one chunk hold at most 8 MiB (src/log/chunk_budget.h), and
# a part's list may double once beyond it; the worker's read block, its
# stack and its heap's own records take a little more.
THREAD_BYTES = 9 << 20
# What the threads' heaps and stacks take at all, beside.
SLACK_BYTES = 8 << 20

SHAPES = [
    ('cycling-days', 400000),
    ('day-keys', 1000000),
]
COMMANDS = [
    ['-oOUT.RPT'],
    ['-l', '-mMSGS', '-oOUT.RPT'],
]


def peak_kb(binary, folder, args):
    """The peak resident set of one run, in KiB, and its exit status. The
    run is started by /usr/bin/time: a process started from this one would
    count this one's pages until its exec."""
    shutil.rmtree(os.path.join(folder, 'MSGS'), ignore_errors=True)
    os.mkdir(os.path.join(folder, 'MSGS'))
    for name in ('CAIRNLOG.DAT', 'OUT.RPT'):
        if os.path.exists(os.path.join(folder, name)):
            os.unlink(os.path.join(folder, name))
    peak = os.path.join(folder, 'PEAK')
    p = subprocess.run([TIME, '-f', '%M', '-o', peak, binary, 'CAIRN.LOG'] + args, cwd=folder,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=dict(os.environ, TZ='UTC', LC_ALL='C'))
    with open(peak) as f:
        return int(f.read().split()[-1]), p.returncode


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        sys.exit(2)
    binary = os.path.realpath(sys.argv[1])
    if not os.access(TIME, os.X_OK):
        print('%s is missing (apt-get install time)' % TIME)
        sys.exit(77)
    scratch = tempfile.mkdtemp(prefix='cairnlog-memory-')
    failed = 0
    try:
        for shape, count in SHAPES:
            folder = os.path.join(scratch, shape)
            os.mkdir(folder)
            log_shapes.write(shape, count, os.path.join(folder, 'CAIRN.LOG'))
            for args in COMMANDS:
                one, one_status = peak_kb(binary, folder, args + ['--threads=1'])
                many, many_status = peak_kb(binary, folder, args + ['--threads=%d' % THREADS])
                bound = one + (THREADS * THREAD_BYTES + SLACK_BYTES) // 1024
                ok = many <= bound and one_status == many_status
                print('%s %s %s: %d KiB on one thread, %d KiB on %d (at most %d), status %d/%d'
                      % ('ok  ' if ok else 'FAIL', shape, ' '.join(args), one, many, THREADS,
                         bound, one_status, many_status), flush=True)
                failed += not ok
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(1 if failed else 0)


main()
