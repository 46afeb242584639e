#!/usr/bin/env python3
"""Runs over a chosen period, through the real binary.

usage: period_runs.py BINARY LOGGEN

A generated month of logs is reported over part of it with --from/--to and
compared byte for byte with the report of the same logs with the other days'
lines taken out; the same for a history of one block per day. Then the
refusals of the command line, -k with a period, keys that are no dates and
history blocks partly outside the period. Every run has TZ=UTC, LC_ALL=C,
standard input closed and the clock frozen at 2026-12-21 14:25:48.
"""
import os, re, shutil, subprocess, sys, tempfile

FROZEN = '2026-12-21 14:25:48'
BINARY, LOGGEN = (os.path.realpath(a) for a in sys.argv[1:3])
failures = []


def run(cwd, args):
    env = dict(os.environ, TZ='UTC', LC_ALL='C',
               ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
    return subprocess.run(['faketime', '-f', FROZEN, BINARY] + args, cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=300)


def check(what, got, want):
    if got == want:
        return
    if isinstance(got, bytes) and isinstance(want, bytes):
        i = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
        failures.append('%s: differ at byte %d: expected %r, got %r' % (
            what, i, want[max(0, i - 40):i + 40], got[max(0, i - 40):i + 40]))
    else:
        failures.append('%s: expected %r, got %r' % (what, want, got))


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def files_of(d):
    return {n: read(os.path.join(d, n)) for n in sorted(os.listdir(d))}


def day_of(line):
    """The day key of a run begin or run end line, else None."""
    words = line.split()
    if words and words[0][:1] in (b'B', b'E'):
        return words[1][:10] if len(words) > 1 else b''
    return None


def lines_of(data):
    return data.splitlines(keepends=True)


def keep_days(data, keep):
    """The log without the lines of the days `keep` refuses: a run begin or
    end line of a day decides for itself and every line after it."""
    out, inside = [], True
    for line in lines_of(data):
        day = day_of(line)
        if day is not None:
            inside = keep(day)
        if inside:
            out.append(line)
    return b''.join(out)


def split_days(data):
    """Each day's lines, in order of appearance."""
    days, current = {}, None
    for line in lines_of(data):
        day = day_of(line)
        if day is not None:
            current = day
        if current is not None:
            days.setdefault(current, []).append(line)
    return {d: b''.join(v) for d, v in days.items()}


def mdy_in(first, last):
    """A test of month-day-year keys (four- or two-digit years) between two
    year-month-day texts."""
    def keep(day):
        m, d, y = day.decode().split('-')
        y = int(y)
        if y < 100:
            y += 1900 if y >= 80 else 2000
        return first <= '%04d-%s-%s' % (y, m, d) <= last
    return keep


def two_digit_years(data):
    return re.sub(rb'^([BE] \d\d-\d\d-)19(\d\d)', rb'\1\2', data, flags=re.M)


def generated_month(work):
    subprocess.run([LOGGEN, '--days=31', '--runs-per-day=3', '--seed=15', '--log=CAIRN.LOG',
                    '--areas-file=AREAS.BBS'], cwd=work, check=True, capture_output=True)
    return read(os.path.join(work, 'CAIRN.LOG')), read(os.path.join(work, 'AREAS.BBS'))


def folder(root, name, files):
    d = os.path.join(root, name)
    os.mkdir(d)
    for n, data in files.items():
        write(os.path.join(d, n), data)
    return d


def same_reports(root, label, log, areas, first, last):
    """--from/--to over the whole log against the log cut to those days: the
    report, and the -i report of the history each wrote."""
    a = folder(root, label + '-period', {'CAIRN.LOG': log, 'AREAS.BBS': areas})
    b = folder(root, label + '-cut', {'CAIRN.LOG': keep_days(log, mdy_in(first, last)),
                                     'AREAS.BBS': areas})
    pa = run(a, ['CAIRN.LOG', '--from', first, '--to=' + last, '-l', '-oR.RPT'])
    pb = run(b, ['CAIRN.LOG', '-l', '-oR.RPT'])
    check(label + ': statuses', (pa.returncode, pb.returncode), (0, 0))
    check(label + ': console line', pa.stdout.split(b'\n')[2],
          ('selecting days from %s to %s' % (first, last)).encode())
    check(label + ': report', read(os.path.join(a, 'R.RPT')), read(os.path.join(b, 'R.RPT')))
    for d in (a, b):
        run(d, ['-i', '-oH.RPT'])
    check(label + ': history report', read(os.path.join(a, 'H.RPT')), read(os.path.join(b, 'H.RPT')))


def history_of_days(root, label, days, areas):
    """A history file of one block per day."""
    d = folder(root, label, {'AREAS.BBS': areas})
    for i, key in enumerate(days):
        write(os.path.join(d, 'DAY%d.LOG' % i), days[key])
        p = run(d, ['DAY%d.LOG' % i, '-lH.DAT', '-rx'])
        check('%s: block of %s' % (label, key), p.returncode, 0)
    return d


def test_logs(root):
    log, areas = generated_month(root)
    # Across a month's end and within one.
    same_reports(root, 'logs', log, areas, '1994-01-08', '1994-01-20')
    same_reports(root, 'two-digit', two_digit_years(log), areas, '1994-01-30', '1994-01-31')


def test_history(root):
    log, areas = generated_month(root)
    days = split_days(log)
    every = history_of_days(root, 'history-all', days, areas)
    keep = mdy_in('1994-01-11', '1994-01-23')
    some = history_of_days(root, 'history-some', {k: v for k, v in days.items() if keep(k)}, areas)
    pa = run(every, ['-iH.DAT', '--from=1994-01-11', '--to', '1994-01-23', '-oR.RPT'])
    pb = run(some, ['-iH.DAT', '-oR.RPT'])
    check('history: statuses', (pa.returncode, pb.returncode), (0, 0))
    check('history: nothing skipped', b'partly outside' in pa.stdout, False)
    check('history: report', read(os.path.join(every, 'R.RPT')), read(os.path.join(some, 'R.RPT')))


# A run of one day, its lines as the processor writes them.
def day_run(key, area, count):
    return ('B %s 10:00:00 begin\r\n'
            '@ 0001.PKT S=1000b D=1:2/3 O=1:2/4\r\n'
            '+ EchoMail: %s %d (Sent=0) (Dupes=0)\r\n'
            'E %s 10:01:00 end (60 sec)\r\n' % (key, area, count, key)).encode()


def test_refusals(root):
    d = folder(root, 'refusals', {'CAIRN.LOG': day_run('12-20-2026', 'AREA', 1)})
    before = files_of(d)
    cases = [
        (['--from', '2026-02-30'], '2026-02-30'),
        (['--from=2026-2-01'], '2026-2-01'),
        (['--to', 'tomorrow'], 'tomorrow'),
        (['--from='], ''),
        (['--days', '0'], '0'),
        (['--days=7d'], '7d'),
        (['--period', 'last-quarter'], 'last-quarter'),
        (['--from', '2026-12-10', '--to', '2026-12-01'], '2026-12-01'),
        (['--to=2026-12-01', '--from=today'], 'today'),
        (['--days', '7', '--period', 'last-week'], 'last-week'),
        (['--period=yesterday', '--from', 'yesterday'], 'yesterday'),
        (['--to', 'today', '--days=3'], '3'),
    ]
    for args, shown in cases:
        p = run(d, ['CAIRN.LOG', '-l', '-k', '-oR.RPT'] + args)
        what = 'refusal of %s' % ' '.join(args)
        check(what + ': status', p.returncode, 2)
        check(what + ': standard output', p.stdout, b'')
        check(what + ': standard error', p.stderr, ('cairnlog: invalid period: %s\n' % shown).encode())
        check(what + ': files', files_of(d), before)


def test_keep_logs(root):
    log = day_run('12-19-2026', 'AREA', 1) + day_run('12-20-2026', 'AREA', 2)
    d = folder(root, 'keep', {'CAIRN.LOG': log, 'AREAS.BBS': b'sys\r\nAREA 1:2/3\r\n'})
    p = run(d, ['CAIRN.LOG', '-k', '--period', 'yesterday', '-oR.RPT'])
    check('-k: status', p.returncode, 0)
    check('-k: days', re.findall(rb'processing (\S+)', p.stdout), [b'12-20-2026'])
    check('-k: line', p.stdout.endswith(b'log files not deleted: a period was selected\n'), True)
    check('-k: log kept', read(os.path.join(d, 'CAIRN.LOG')), log)


def test_counted_positions(root):
    # A log the period read whole keeps its counted position; one of which it
    # left lines out gets none, so the next -l run reads it whole again.
    whole = day_run('12-20-2026', 'AREA', 1)
    part = day_run('12-19-2026', 'AREA', 1) + whole
    d = folder(root, 'positions', {'WHOLE.LOG': whole, 'PART.LOG': part,
                                   'AREAS.BBS': b'sys\r\nAREA 1:2/3\r\n'})
    for log in ('WHOLE.LOG', 'PART.LOG'):
        p = run(d, [log, '-l%s.DAT' % log[:-4], '--period', 'yesterday', '-rx'])
        check('positions: status of ' + log, p.returncode, 0)
    names = lambda dat: re.findall(rb'^9,([^,]*),', read(os.path.join(d, dat)), flags=re.M)
    check('positions: whole', names('WHOLE.DAT'), [b'whole.log'])
    check('positions: part', names('PART.DAT'), [])
    p = run(d, ['PART.LOG', '-lPART.DAT', '-rx'])
    check('positions: read again', b'counted by an earlier run' in p.stdout, False)
    # Resumed where the day counted up to lies outside the period: the node
    # that was current there does not enter the tables.
    grown = os.path.join(d, 'WHOLE.LOG')
    write(grown, whole + day_run('12-21-2026', 'AREA', 2).replace(b'O=1:2/4', b'O=1:2/5'))
    p = run(d, ['WHOLE.LOG', '-lWHOLE.DAT', '--days=1', '-rx'])
    check('positions: resumed', b'  %d bytes counted by an earlier run, skipped\n' % len(whole)
          in p.stdout, True)
    block = re.split(rb'\n\r?\n', read(os.path.join(d, 'WHOLE.DAT')))[-1]
    check('positions: nodes', re.findall(rb'^2,([^,]*)', block, flags=re.M), [b'1:2/3', b'1:2/5'])


def test_keys_that_are_no_dates(root):
    # The second file begins inside a day left out, before its first run line.
    first = day_run('12-20-2026', 'AREA', 1) + day_run('junk', 'AREA', 10) + \
        day_run('02-30-2026', 'AREA', 100)
    second = b'+ EchoMail: AREA 1000 (Sent=0) (Dupes=0)\r\n' + day_run('12-21-26', 'AREA', 10000)
    d = folder(root, 'non-dates', {'CAIRN1.LOG': first, 'CAIRN2.LOG': second})
    p = run(d, ['CAIRN?.LOG', '--days=2', '-oR.RPT', '-rt'])
    check('non-dates: status', p.returncode, 0)
    out = p.stdout.decode('latin-1')
    check('non-dates: lines', [l for l in out.split('\n') if 'da' in l or 'processing' in l],
          ['selecting days from 2026-12-20 to 2026-12-21', '  processing 12-20-2026',
           'day junk is not a date, left out of the period', '  processing 12-21-26'])
    report = read(os.path.join(d, 'R.RPT')).decode('latin-1')
    check('non-dates: area total', re.findall(r'AREA\s+(\d+)', report)[:1], ['10001'])


def test_blocks_partly_outside(root):
    # A block of two days, as the history held one block a run before it
    # kept its days apart, then the block of a day.
    old = (b'\n0,1,2026-12-21,CAIRNLog v1.0\n'
           b'1,2026-12-19,36000,36060,1,0,0,0,0,1000,1,60,1,0,0,0,0,0\n'
           b'1,2026-12-20,36000,36060,2,0,0,0,0,1000,1,60,1,0,0,0,0,0\n'
           b'2,1:2/3,0,0,0,0,0,0,0,2000,0,0\n2,1:2/4,3,0,0,0,0,2000,2,0,0,0\n'
           b'3,AREA,3,0,0,1,2\n')
    d = folder(root, 'partly', {'AREAS.BBS': b'sys\r\nAREA 1:2/3\r\n', 'H.DAT': old,
                                'B.LOG': day_run('12-21-2026', 'AREA', 4)})
    run(d, ['B.LOG', '-lH.DAT', '-rx'])
    p = run(d, ['-iH.DAT', '--from', 'yesterday', '--to=today', '-oR.RPT', '-rt'])
    check('partly: status', p.returncode, 0)
    out = p.stdout.decode('latin-1')
    check('partly: lines', [l for l in out.split('\n') if 'block' in l or 'processing' in l],
          ['history block of 2026-12-21 in h.dat lies partly outside the period, skipped',
           '  processing 2026-12-21'])
    report = read(os.path.join(d, 'R.RPT')).decode('latin-1')
    check('partly: period', re.findall(r'Period: (.*)', report), ['2026-12-21 to 2026-12-21'])
    check('partly: area total', re.findall(r'AREA\s+(\d+)', report)[:1], ['4'])
    # Neither block lies wholly in the day before: nothing is merged.
    p = run(d, ['-iH.DAT', '--period=yesterday', '-oS.RPT'])
    check('partly: nothing merged', p.stdout.endswith(b'No log data found!\n'), True)


def main():
    root = tempfile.mkdtemp(prefix='cairnlog-period-')
    try:
        for test in (test_logs, test_history, test_blocks_partly_outside, test_refusals,
                     test_keep_logs, test_counted_positions, test_keys_that_are_no_dates):
            test(root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print('FAIL ' + f)
    print('%d failures' % len(failures))
    sys.exit(1 if failures else 0)


main()
