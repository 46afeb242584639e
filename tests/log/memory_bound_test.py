#!/usr/bin/env python3
"""Runs cairnlog on the logs that cost a reader on several threads the most
memory for their size (log_shapes.py: 400,000 short runs cycling through 300
days, a million runs each on a day of its own) with --threads=1 and on 15
threads, and checks that the runs on 15 threads

- stay within what the README promises: a peak resident set of at most
  THREAD_BYTES a thread more than on one thread;
- print, exit and write the same bytes as the run on one thread;
- read in order where a chunk's parts would pass what a thread may hold,
  and say so (CAIRNLOG_PARALLEL_COUNTS) where a shape needs it.

usage: memory_bound_test.py CAIRNLOG

Not for a sanitizer build, whose shadow memory the figures would count.
"""
import os, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))
import log_shapes  # noqa: E402
from run_e2e import FROZEN, tree  # noqa: E402

TIME = '/usr/bin/time'  # Debian package "time"
THREADS = 15
# The parts of one chunk hold at most 8 MiB (src/log/chunk_budget.h), and
# a part's list may double once beyond it; the worker's read block, its
# stack and its heap's own records take a little more.
THREAD_BYTES = 9 << 20
# What the threads' heaps and stacks take at all, beside.
SLACK_BYTES = 8 << 20

# shape, runs, command, the fallback the run on 15 threads must count (the
# runs that end at the full day table write no counts)
CASES = [
    ('cycling-days', 400000, ['-oOUT.RPT'], None),
    ('cycling-days', 400000, ['-l', '-mMSGS', '-oOUT.RPT'], 'in_order.over_budget'),
    ('day-keys', 1000000, ['-oOUT.RPT'], None),
    ('day-keys', 1000000, ['-l', '-mMSGS', '-oOUT.RPT'], None),
]


def run(binary, log, args):
    """Runs one command in a fresh folder holding `log`: its peak resident
    set in KiB (/usr/bin/time starts it: a process started from this one
    would count this one's pages until its exec), its status, console and
    files, and its parallel counts."""
    work = tempfile.mkdtemp(prefix='cairnlog-memory-run-')
    try:
        os.link(log, os.path.join(work, 'CAIRN.LOG'))
        os.mkdir(os.path.join(work, 'MSGS'))
        peak, counts = work + '.peak', work + '.counts'
        env = dict(os.environ, TZ='UTC', LC_ALL='C', CAIRNLOG_PARALLEL_COUNTS=counts)
        p = subprocess.run(['faketime', '-f', FROZEN, TIME, '-f', '%M', '-o', peak, binary,
                            'CAIRN.LOG'] + args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=600)
        with open(peak) as f:
            kib = int(f.read().split()[-1])
        found = {}
        if os.path.exists(counts):
            with open(counts) as f:
                found = {name: int(n) for name, n in (line.split() for line in f)}
        files = tree(work)
        del files['CAIRN.LOG']
        return kib, (p.returncode, p.stdout, p.stderr, files), found
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for leftover in (work + '.peak', work + '.counts'):
            if os.path.exists(leftover):
                os.unlink(leftover)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        sys.exit(2)
    binary = os.path.realpath(sys.argv[1])
    for tool in (TIME, shutil.which('faketime')):
        if not tool or not os.access(tool, os.X_OK):
            print('%s is missing (apt-get install time faketime)' % (tool or 'faketime'))
            sys.exit(77)
    scratch = tempfile.mkdtemp(prefix='cairnlog-memory-')
    failed = 0
    try:
        logs = {}
        for shape, count, args, needed in CASES:
            if shape not in logs:
                logs[shape] = os.path.join(scratch, shape + '.log')
                log_shapes.write(shape, count, logs[shape])
            one, want, _ = run(binary, logs[shape], args + ['--threads=1'])
            many, got, counts = run(binary, logs[shape], args + ['--threads=%d' % THREADS])
            bound = one + (THREADS * THREAD_BYTES + SLACK_BYTES) // 1024
            why = []
            if many > bound:
                why.append('over the bound')
            if got != want:
                why.append('not the bytes of one thread')
            if needed and not counts.get(needed):
                why.append('no %s' % needed)
            print('%s %s %s: %d KiB on one thread, %d KiB on %d (at most %d), status %d%s'
                  % ('FAIL' if why else 'ok  ', shape, ' '.join(args), one, many, THREADS, bound,
                     want[0], ': ' + ', '.join(why) if why else ''), flush=True)
            failed += bool(why)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(1 if failed else 0)


main()
