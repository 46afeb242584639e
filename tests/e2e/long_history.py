#!/usr/bin/env python3
"""Years of history: a generated three-year history merged by -i.

usage: long_history.py BINARY HISTORY_GEN

tools/history_gen.py writes three years of nightly runs at 06:30, two
blocks a night, so that every day lies in two blocks. -i over 400 days of
it, and over all of it, must end with status 0, pass nothing over, and
report for every area the inbound, MAX/DAY and MIN/DAY that the day records
of the file give: a day's inbound is the sum of its daily columns in every
block of that day. Then a log with a day of every year from 1900 to 2099,
its year written with four digits and with two: the keys -l writes are read
back by -i as the same keys, written again by -l unchanged, and the reports
of the log and of its history are the same. Every run has TZ=UTC, LC_ALL=C,
standard input closed and the clock frozen by faketime.
"""
import collections, datetime, json, os, shutil, subprocess, sys, tempfile

BINARY, HISTORY_GEN = (os.path.realpath(a) for a in sys.argv[1:3])
failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s: expected %.300r, got %.300r' % (what, want, got))


def daily_inbound(path):
    """{area: {day: inbound}} and the set of days, from the blocks' records."""
    by_area = collections.defaultdict(lambda: collections.defaultdict(int))
    days, block_days = set(), []
    with open(path, 'rb') as f:
        for line in f:
            fields = line.rstrip(b'\n').split(b',')
            if fields[0] == b'0':
                block_days = []
            elif fields[0] == b'1':
                day = datetime.date.fromisoformat(fields[1].decode())
                block_days.append(day)
                days.add(day)
            elif fields[0] == b'3':
                for day, column in zip(block_days, fields[5:]):
                    by_area[fields[1].decode()][day] += int(column)
    return by_area, days


def expected_rows(by_area, first, last):
    """Each area's inbound, MAX/DAY and MIN/DAY over the days first..last."""
    period = (last - first).days + 1
    rows = {}
    for tag, counts in by_area.items():
        inside = [n for day, n in counts.items() if first <= day <= last and n > 0]
        total = sum(n for day, n in counts.items() if first <= day <= last)
        if not inside and total == 0:
            continue
        rows[tag] = (total, max(inside, default=0),
                     min(inside) if len(inside) == period else 0)
    return rows


FROZEN = '2026-12-21 14:25:48'  # the clock of every run: the JSON document names its time
ENV = dict(os.environ, TZ='UTC', LC_ALL='C',
           ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')


def run(cwd, args):
    return subprocess.run(['faketime', '-f', FROZEN, BINARY, '--quiet'] + args, cwd=cwd, env=ENV,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=600)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def day_keys_of_every_year(root):
    folder = os.path.join(root, 'keys')
    os.mkdir(folder)
    log = []
    for year in range(1900, 2100):
        for written in (str(year), str(year)[2:]):
            key = '03-07-' + written
            log.append('B %s 10:00:00 CAIRN begin, TOSS/SCAN\r\n'
                       '+ EchoMail: AREA ....... 1 (Sent=0) (Dupes=0)\r\n'
                       'E %s 10:00:10 end (10 sec)\r\n' % (key, key))
    with open(os.path.join(folder, 'CAIRN.LOG'), 'w', newline='') as f:
        f.write(''.join(log))
    a = run(folder, ['CAIRN.LOG', '-lA.DAT', '-oA.RPT', '--json', 'A.JSON'])
    b = run(folder, ['-iA.DAT', '-lB.DAT', '-oB.RPT', '--json', 'B.JSON'])
    check('keys: statuses', (a.returncode, b.returncode), (0, 0))
    keys = [[line.split(b',')[1] for line in read(os.path.join(folder, name)).splitlines()
             if line.startswith(b'1,')] for name in ('A.DAT', 'B.DAT')]
    check('keys: days written', len(keys[0]), 400)
    check('keys: written again', keys[1], keys[0])
    check('keys: the two-digit year 12', b'  12-03-07' in keys[0], True)
    for name in ('RPT', 'JSON'):
        check('keys: ' + name, read(os.path.join(folder, 'B.' + name)),
              read(os.path.join(folder, 'A.' + name)))


def main():
    root = tempfile.mkdtemp(prefix='cairnlog-years-')
    try:
        day_keys_of_every_year(root)
        history = os.path.join(root, 'CAIRNLOG.DAT')
        subprocess.run([sys.executable, HISTORY_GEN, '--days=1095', history], check=True)
        by_area, days = daily_inbound(history)
        check('days in the history', len(days), 1095)
        first_day, last_day = min(days), max(days)
        spans = [('400 days', datetime.date(1994, 3, 1), datetime.date(1995, 4, 4)),
                 ('the whole history', first_day, last_day)]
        for what, first, last in spans:
            p = run(root, ['-i', '--from', str(first), '--to', str(last), '-oR.RPT',
                           '--json', 'R.JSON'])
            check(what + ': status', p.returncode, 0)
            for word in (b'skipped', b'ignored', b'unable'):
                check(what + ': no ' + word.decode(), word in p.stdout + p.stderr, False)
            with open(os.path.join(root, 'R.JSON')) as f:
                document = json.load(f)
            check(what + ': days', document['period']['days'], (last - first).days + 1)
            got = {a['tag']: (a['total'], a['max_day'], a['min_day']) for a in document['areas']
                   if a['total'] or a['max_day']}
            want = expected_rows(by_area, first, last)
            check(what + ': areas', sorted(got), sorted(want))
            wrong = [(tag, got[tag], want[tag]) for tag in want if got.get(tag) != want[tag]]
            check(what + ': areas with other figures', wrong[:5], [])
            check(what + ': some area had inbound every day',
                  any(row[2] > 0 for row in want.values()), True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print('FAIL ' + f)
    print('%d failures' % len(failures))
    sys.exit(1 if failures else 0)


main()
