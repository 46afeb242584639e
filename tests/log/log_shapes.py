#!/usr/bin/env python3
"""Writes logs of the shapes that cost a reader on several threads the most
memory for their size: many short runs, each of which the reader may have
to keep apart.

usage: log_shapes.py SHAPE RUNS PATH [DAYS]

  cycling-days  RUNS short runs whose days go round through DAYS days
                (default 300): every run names a day other than the run
                before it
  day-keys      RUNS short runs, each on a day of its own (a month-day-year
                key with a four-digit year, every one a date)

A short run is a run begin line, one area line and a run end line, about
117 bytes in all; 400,000 cycling runs make a log of 47 MB, a million runs
with day keys one of 118 MB. Lines end in CR LF; the same arguments always
give the same bytes. The equivalence test (parallel_log_test.py) and the
memory test (memory_bound_test.py) import it.
"""
import sys

AREAS = 40


def cycling_date(day):
    month, mday = divmod(day % 336, 28)
    return '%02d-%02d-%02d' % (month + 1, mday + 1, (94 + day // 336) % 100)


def key_date(n):
    """The n-th day key of a run of its own: ten characters, all distinct."""
    year, rest = divmod(n, 12 * 28)
    month, mday = divmod(rest, 28)
    return '%02d-%02d-%04d' % (month + 1, mday + 1, 1000 + year)


def short_run(date, n):
    return ('B %s 01:%02d:%02d CAIRN begin, TOSS\r\n'
            '+ EchoMail: AREA.%d ..... %d (Sent=%d) (Dupes=%d)\r\n'
            'E %s 01:%02d:%02d end (%d sec)\r\n') % (
                date, n % 60, n * 7 % 60, n * 13 % AREAS, n % 97, n % 5, n % 3,
                date, n % 60, (n * 7 + 1) % 60, n % 9)


def runs(shape, count, days=300):
    date = (lambda n: cycling_date(n % days)) if shape == 'cycling-days' else key_date
    for n in range(count):
        yield short_run(date(n), n)


def write(shape, count, path, days=300):
    with open(path, 'wb') as f:
        block = []
        for text in runs(shape, count, days):
            block.append(text)
            if len(block) == 4096:
                f.write(''.join(block).encode('ascii'))
                block.clear()
        f.write(''.join(block).encode('ascii'))


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ('cycling-days', 'day-keys'):
        print(__doc__.strip())
        sys.exit(2)
    days = int(sys.argv[4]) if len(sys.argv) == 5 else 300
    write(sys.argv[1], int(sys.argv[2]), sys.argv[3], days)


if __name__ == '__main__':
    main()
