#!/usr/bin/env python3
"""Thirty nights of the nightly job at 06:30, then reports over its history.

usage: nightly_history.py BINARY

A processor's log of 31 days (runs all day long, one across 06:30 each day,
some across midnight, a few days with two-digit years) is written as the
processor writes it, and the nightly job (-l at 06:30, under faketime)
finds the log as it stood then: grown since the night before, on one night
with its last line half written. Once a week, just before the job, the log
is rotated to CAIRN-YYYYMMDD.LOG and the log rotated the week before is
compressed, so that night's lines lie in two files. Then -i over the
history with a period is compared byte for byte (report with the trends,
JSON document, CSV files) with one run over the log's lines of that period alone: every
day, every week, the month (--period last-month) and the whole span; and
-i over the whole history with one run over all the logs. Before that, a
night of two blocks cut at every byte. Every run has
TZ=UTC, LC_ALL=C and standard input closed.
"""
import datetime, gzip, json, os, random, re, shutil, subprocess, sys, tempfile

BINARY = os.path.realpath(sys.argv[1])
START = datetime.datetime(1994, 1, 1)
NIGHTS = 30
REPORTED_AT = '1994-02-10 12:00:00'  # the clock of the reports compared
TWO_DIGIT_DAYS = {19, 20}           # days (from 0) whose keys have a two-digit year
failures = []

AREAS = ['AREA.%02d' % i for i in range(36)] + ['LOCAL.CHAT', 'sysop.talk']
NODES = ['2:%d/%d' % (240 + i % 5, 1 + 7 * i) for i in range(24)]
SYSTEM = '2:280/464'


def run(cwd, args, when):
    env = dict(os.environ, TZ='UTC', LC_ALL='C',
               ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
    return subprocess.run(['faketime', '-f', when, BINARY] + args, cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=300)


def check(what, got, want):
    if got != want:
        if isinstance(got, bytes) and isinstance(want, bytes):
            i = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y),
                     min(len(got), len(want)))
            failures.append('%s: differ at byte %d: expected %r, got %r' % (
                what, i, want[max(0, i - 60):i + 60], got[max(0, i - 60):i + 60]))
        else:
            failures.append('%s: expected %r, got %r' % (what, want, got))


def key_of(moment):
    """A run line's day key, as the processor writes it."""
    day = (moment - START).days
    year = moment.year % 100 if day in TWO_DIGIT_DAYS else moment.year
    return '%02d-%02d-%02d' % (moment.month, moment.day, year)


def day_run(r, begin, seconds):
    """One run's lines, each with the moment it is written."""
    lines = [(begin, 'B %s %s CAIRN begin, TOSS/SCAN' % (key_of(begin), begin.strftime('%H:%M:%S')))]
    at, tossed, sent, dupes = begin, 0, 0, 0
    for _ in range(r.randrange(3)):
        at += datetime.timedelta(seconds=1)
        lines.append((at, '& Unpacking %08x.mo%d; %db' % (r.getrandbits(32), r.randrange(10),
                                                           r.randrange(800, 90000))))
    for _ in range(1 + r.randrange(4)):
        at += datetime.timedelta(seconds=1)
        origin = NODES[min(int(r.expovariate(0.25)), len(NODES) - 1)]
        lines.append((at, '@ Tossing %08x.PKT S=%db D=%s O=%s' % (
            r.getrandbits(32), r.randrange(300, 60000), SYSTEM if r.randrange(8) else
            r.choice(NODES), origin)))
        for _ in range(1 + r.randrange(5)):
            area = AREAS[min(int(r.expovariate(0.12)), len(AREAS) - 1)]
            n = r.randrange(1, 30)
            d = r.randrange(1, 4) if r.randrange(9) == 0 else 0
            s = n * r.randrange(3)
            tossed, sent, dupes = tossed + n, sent + s, dupes + d
            lines.append((at, '+ EchoMail: %s ....... %d (Sent=%d) (Dupes=%d)' % (area, n, s, d)))
        if r.randrange(10) == 0:
            lines.append((at, '# Mail addressed to Sysop. %d' % r.randrange(1, 4)))
        if r.randrange(20) == 0:
            lines.append((at, '%% PACK: Sent %s. %d' % (origin, r.randrange(1, 3))))
    end = begin + datetime.timedelta(seconds=seconds)
    # The kind of run a totals line states goes to the next run end line;
    # a run into the next day has none (the log's lines of that day alone
    # could not know it).
    if end.date() == begin.date():
        lines.append((end, '* Totals (EMail=%d) (Sent=%d) (Dupes=%d)' % (tossed, sent, dupes)))
    lines.append((end, 'E %s %s end (%d sec)' % (key_of(end), end.strftime('%H:%M:%S'), seconds)))
    return lines


def processor_log():
    """Every line the processor writes in the 31 days, with its moment."""
    r = random.Random(22)
    lines = []
    for day in range(NIGHTS + 1):
        midnight = START + datetime.timedelta(days=day)
        begins = [midnight + datetime.timedelta(minutes=5 + 47 * k + r.randrange(20))
                  for k in range(30)]
        begins.append(midnight + datetime.timedelta(hours=6, minutes=28))  # across the job
        if day % 3 == 1:
            begins.append(midnight + datetime.timedelta(hours=23, minutes=57))  # across midnight
        for begin in sorted(b for b in begins if b.date() == midnight.date()):
            seconds = 300 if begin.hour in (6, 23) and begin.minute >= 28 else 20 + r.randrange(200)
            lines.extend(day_run(r, begin, seconds))
    lines.sort(key=lambda item: item[0])
    return [(moment, (text + '\r\n').encode('latin-1')) for moment, text in lines]


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def files_of(folder, names):
    out = {}
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            for n in sorted(os.listdir(path)):
                out[name + '/' + n] = read(os.path.join(path, n))
        else:
            out[name] = read(path) if os.path.exists(path) else None
    return out


def nights(folder, log):
    """The nightly job over the log as it grows; returns every byte written."""
    areas = ''.join('P %s %s\r\n' % (a.upper(), ' '.join(NODES[:3])) for a in AREAS[:30])
    write(os.path.join(folder, 'AREAS.BBS'), ('Test BBS ' + SYSTEM + '\r\n' + areas).encode())
    written, rotated = 0, []
    current = os.path.join(folder, 'CAIRN.LOG')
    write(current, b'')
    for night in range(1, NIGHTS + 1):
        job = START + datetime.timedelta(days=night, hours=6, minutes=30)
        due = b''.join(text for moment, text in log if moment < job)
        if night % 7 == 0:
            # Rotation at 06:25: what came before goes with the old log.
            before = b''.join(text for moment, text in log
                              if moment < job - datetime.timedelta(minutes=5))
            with open(current, 'ab') as f:
                f.write(before[written:])
            written = len(before)
            name = 'CAIRN-%s.LOG' % (job.strftime('%Y%m%d'))
            os.rename(current, os.path.join(folder, name))
            if rotated:
                old = os.path.join(folder, rotated[-1])
                with open(old, 'rb') as f, gzip.open(old + '.gz', 'wb') as z:
                    z.write(f.read())
                os.unlink(old)
                rotated[-1] += '.gz'
            rotated.append(name)
            write(current, b'')
        grown = due[written:]
        if night == 10:
            # The processor is writing a line: half of it is there.
            after = b''.join(text for moment, text in log if moment >= job)
            line = after[:after.index(b'\n') + 1]
            grown += line[:len(line) // 2]
            due += line
        with open(current, 'ab') as f:
            f.write(grown)
        written = written + len(grown)
        options = ['--threads=4', '--chunk-size=16k'] if night % 2 == 0 else []
        p = run(folder, ['--quiet', 'CAIRN*.LOG*', '-l', '-rx', '--trends'] + options,
                job.strftime('%Y-%m-%d %H:%M:%S'))
        check('night %d: status' % night, (p.returncode, p.stdout, p.stderr), (0, b'', b''))
    return b''.join(text for moment, text in log
                    if moment < START + datetime.timedelta(days=NIGHTS, hours=6, minutes=30))


def day_of_key(key):
    m, d, y = (int(x) for x in key.split(b'-'))
    return datetime.date(1900 + y if y < 100 else y, m, d)


def lines_of_days(log, first, last):
    """The log's lines that count into the days from `first` to `last`: a run
    begin or end line decides for itself and every line after it."""
    out, inside = [], False
    for line in log.splitlines(keepends=True):
        words = line.split()
        if words and words[0][:1] in (b'B', b'E'):
            inside = first <= day_of_key(words[1]) <= last
        if inside:
            out.append(line)
    return b''.join(out)


OUTPUTS = ['-oR.RPT', '--json', 'R.JSON', '--csv', 'CSV', '--trends']

# The last days of the links and areas are of everything a run read,
# whatever its period: a run over the history with a period sees the
# history's later days too, one over the period's lines alone does not.
EVERYTHING_READ = ('silent_until', 'silent_links', 'dead_areas')


def period_own(name, data):
    """An output without what it says of the days outside the period."""
    if data is None:
        return data
    if name == 'R.JSON':
        doc = json.loads(data)
        for key in EVERYTHING_READ:
            doc.pop(key, None)
        for row in doc['nodes'] + doc['areas']:
            row.pop('last_day', None)
        return json.dumps(doc, indent=2).encode()
    if name == 'R.RPT':
        # The trends report's last section, its silent links and dead areas.
        return re.split(rb'\n (?:Links and areas|No link or area) silent ', data)[0]
    if name in ('CSV/nodes.csv', 'CSV/areas.csv'):
        lines = data.split(b'\r\n')
        at = lines[0].split(b',').index(b'last_day')
        # No cell of these files holds a comma, but in quotes.
        return b'\r\n'.join(b','.join(c for i, c in enumerate(l.split(b',')) if i != at)
                             for l in lines if l)
    return data


def compare(root, history, what, period_args, first, last, log):
    """-i with the period against one run over the period's lines."""
    cut = os.path.join(root, 'cut')
    shutil.rmtree(cut, ignore_errors=True)
    os.mkdir(cut)
    shutil.copy(os.path.join(history, 'AREAS.BBS'), cut)
    write(os.path.join(cut, 'CAIRN.LOG'), lines_of_days(log, first, last))
    for name in ['R.RPT', 'R.JSON', 'CSV']:
        path = os.path.join(history, name)
        shutil.rmtree(path, ignore_errors=True) if os.path.isdir(path) else None
    a = run(history, ['-i'] + period_args + OUTPUTS, REPORTED_AT)
    b = run(cut, ['CAIRN.LOG'] + OUTPUTS, REPORTED_AT)
    check(what + ': statuses', (a.returncode, b.returncode), (0, 0))
    check(what + ': nothing passed over', b'outside the period' in a.stdout, False)
    got, want = files_of(history, ['R.RPT', 'R.JSON', 'CSV']), files_of(cut, ['R.RPT', 'R.JSON', 'CSV'])
    check(what + ': files', sorted(got), sorted(want))
    for name in want:
        check('%s: %s' % (what, name), period_own(name, got.get(name)),
              period_own(name, want[name]))
    for name in ['R.RPT', 'R.JSON']:
        os.unlink(os.path.join(history, name))
    shutil.rmtree(os.path.join(history, 'CSV'))


def cut_anywhere(root):
    """A night's run of two blocks cut at every byte from its first header
    on, as a disk that fills or a kill leaves it: -i takes none of the run,
    and the next -l cuts it off and writes the night again as it did."""
    folder = os.path.join(root, 'cut-anywhere')
    os.mkdir(folder)
    def day(key, area, origin):
        return ('B %s 10:00:00 CAIRN begin, TOSS/SCAN\r\n'
                '@ Tossing 00000001.PKT S=300b D=%s O=%s\r\n'
                '+ EchoMail: %s ....... 5 (Sent=0) (Dupes=1)\r\n'
                'E %s 10:00:10 end (10 sec)\r\n' % (key, SYSTEM, origin, area, key)).encode()
    log = os.path.join(folder, 'CAIRN.LOG')
    write(log, day('03-01-1994', 'AREA.A', NODES[0]))
    run(folder, ['--quiet', 'CAIRN.LOG', '-l', '-rx'], '1994-03-02 06:30:00')
    first = read(os.path.join(folder, 'CAIRNLOG.DAT'))
    write(log, read(log) + day('03-02-1994', 'AREA.B', NODES[1]) +
          day('03-03-1994', 'AREA.C', NODES[2]))
    night = ['--quiet', 'CAIRN.LOG', '-l', '-rx']
    p = run(folder, night, '1994-03-04 06:30:00')
    whole = read(os.path.join(folder, 'CAIRNLOG.DAT'))
    check('cut anywhere: the night',
          (p.returncode, len(re.findall(rb'^0,.*,[12]/2$', whole, re.M))), (0, 2))
    report = ['-oR.RPT', '--json', 'R.JSON']
    write(os.path.join(folder, 'ONE.DAT'), first)
    run(folder, ['--quiet', '-iONE.DAT'] + report, REPORTED_AT)
    want = files_of(folder, ['R.RPT', 'R.JSON'])
    for at in range(len(first) + 2, len(whole)):  # past the empty line before the header
        what = 'cut anywhere: at byte %d' % at
        write(os.path.join(folder, 'CUT.DAT'), whole[:at])
        p = run(folder, ['--quiet', '-iCUT.DAT'] + report, REPORTED_AT)
        check(what + ': -i status', p.returncode, 0)
        check(what + ': -i', files_of(folder, ['R.RPT', 'R.JSON']), want)
        write(os.path.join(folder, 'CAIRNLOG.DAT'), whole[:at])
        p = run(folder, night, '1994-03-04 06:30:00')
        check(what + ': -l status', p.returncode, 0)
        check(what + ': -l', read(os.path.join(folder, 'CAIRNLOG.DAT')), whole)


def main():
    root = tempfile.mkdtemp(prefix='cairnlog-nights-')
    try:
        cut_anywhere(root)
        history = os.path.join(root, 'job')
        os.mkdir(history)
        log = nights(history, processor_log())
        dat = read(os.path.join(history, 'CAIRNLOG.DAT'))
        blocks = re.findall(rb'\n0,1,[^\n]*\n((?:[1-9][^\n]*\n)*)', dat)
        check('blocks of one day each', [b for b in blocks if len(re.findall(rb'^1,', b, re.M)) > 1], [])
        check('nights of two blocks', len(re.findall(rb'^0,1,[^\n]*,[12]/2$', dat, re.M)), 2 * NIGHTS)
        day = datetime.timedelta(days=1)
        first, last = START.date(), (START + NIGHTS * day).date()
        for n in range(NIGHTS + 1):
            d = first + n * day
            compare(root, history, 'day %s' % d, ['--from', str(d), '--to', str(d)], d, d, log)
        for w in range(0, NIGHTS + 1, 7):
            a, b = first + w * day, min(first + (w + 6) * day, last)
            compare(root, history, 'week from %s' % a, ['--from=%s' % a, '--to=%s' % b], a, b, log)
        compare(root, history, 'the month', ['--period', 'last-month'], first, last, log)
        compare(root, history, 'the span', ['--from', str(first), '--to', str(last)], first, last, log)
        # The whole history against one run over every log the nights read.
        whole = os.path.join(root, 'whole')
        shutil.copytree(history, whole, ignore=shutil.ignore_patterns('CAIRNLOG.DAT'))
        a = run(history, ['-i'] + OUTPUTS, REPORTED_AT)
        b = run(whole, ['CAIRN*.LOG*'] + OUTPUTS, REPORTED_AT)
        check('all: statuses', (a.returncode, b.returncode), (0, 0))
        want = files_of(whole, ['R.RPT', 'R.JSON', 'CSV'])
        for name, data in files_of(history, ['R.RPT', 'R.JSON', 'CSV']).items():
            check('all: ' + name, data, want.get(name))
    finally:
        if not os.environ.get('KEEP'):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(root)
    for f in failures:
        print('FAIL ' + f)
    print('%d failures' % len(failures))
    sys.exit(1 if failures else 0)


main()
