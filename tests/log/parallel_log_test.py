#!/usr/bin/env python3
"""Runs cairnlog with --threads 1 and on several threads over the same inputs
and compares console, exit status and every file written, byte for byte.

usage: parallel_log_test.py CAIRNLOG LOGGEN [SHAPE ...]

The inputs are the end-to-end cases (tests/e2e/cases) and generated logs of
many shapes. The parallel runs cut the logs into small chunks (--chunk-size)
so that even small files take the parallel path, with its segment ends,
fallbacks and merges.

The parallel runs also write how they read the logs (CAIRNLOG_PARALLEL_COUNTS).
Each generated shape names the parts it needs read in order after all (the
in_order.* counts, and the one_thread.* counts of a file that could not be
cut or counted); a count the shape does not name fails the test, and so
does a named one that never appears, or a shape no run read in parallel.
Shapes whose every run ends at a full table, before the counts are written,
name None.
"""
import os, random, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
CASES = os.path.join(HERE, '..', 'e2e', 'cases')
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))
from run_e2e import FROZEN, args_of, first_diff, tree  # noqa: E402
sys.path.insert(0, HERE)
import log_shapes  # noqa: E402

# The parallel variants each input runs in beside --threads=1.
PARALLEL = [
    ['--threads=4', '--chunk-size=1'],
    ['--threads=3', '--chunk-size=4k'],
    ['--threads=16', '--chunk-size=64k'],
]

# What each generated log is run with (the history file of -l is compared
# like every other file).
COMMANDS = [
    ['CAIRN.LOG', '-l', '-mMSGS', '-oOUT.RPT', '--trends'],
]


# The counts of parts read in order that tell a fallback (a file read on one
# thread because it is small, compressed, or so asked is none).
def fallbacks(counts):
    return {name: n for name, n in counts.items() if n and (
        name.startswith('in_order.') or name.startswith('piece_count.') or name in (
            'one_thread.not_cut', 'one_thread.counting_failed', 'one_thread.no_threads'))}


def read_counts(path, into):
    """Adds the counts a run wrote to `into`; a run that read no log, or
    ended before the logs were read, wrote none."""
    if not os.path.exists(path):
        return
    with open(path) as f:
        for line in f:
            name, n = line.split()
            into[name] = into.get(name, 0) + int(n)
    os.unlink(path)


def run_all(binary, source, commands, options, counts):
    """Runs the commands in a copy of `source` with `options` put first;
    returns the consoles, statuses and the folder's files, and adds to
    `counts` how the runs read the logs."""
    work = tempfile.mkdtemp(prefix='cairnlog-par-')
    counts_file = work + '.counts'
    try:
        shutil.rmtree(work)
        shutil.copytree(source, work)
        env = dict(os.environ, TZ='UTC', LC_ALL='C', CAIRNLOG_PARALLEL_COUNTS=counts_file,
                   ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
        results = []
        for args in commands:
            if args[0].startswith('!'):  # a shell command between the runs
                subprocess.run(args[0][1:], shell=True, cwd=work, check=True)
                continue
            p = subprocess.run(['faketime', '-f', FROZEN, binary] + options + args, cwd=work,
                               env=env, stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=600)
            results.append((p.returncode, p.stdout, p.stderr))
            read_counts(counts_file, counts)
        return results, tree(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if os.path.exists(counts_file):
            os.unlink(counts_file)


def check_fallbacks(counts, needed):
    """Why the parallel runs' counts do not fit the fallbacks a shape needs."""
    if needed is None:
        return None
    if not counts.get('files_parallel') and not any(n.startswith('one_thread.') for n in needed):
        return 'no run read a log in parallel'
    got = fallbacks(counts)
    unneeded = sorted(name for name in got if name not in needed and name not in MAY_FALL_BACK)
    if unneeded:
        return 'fell back where it need not: ' + ', '.join(
            '%s %d' % (name, got[name]) for name in unneeded)
    missing = sorted(name for name in needed if name not in got and name not in MAY_FALL_BACK)
    if missing:
        return 'never fell back as the shape needs: ' + ', '.join(missing)
    return None


def compare(binary, source, commands, needed=None):
    want_runs, want_files = run_all(binary, source, commands, ['--threads=1'], {})
    counts = {}
    for options in PARALLEL:
        got_runs, got_files = run_all(binary, source, commands, options, counts)
        for n, (want, got) in enumerate(zip(want_runs, got_runs)):
            for what, a, b in (('status', want[0], got[0]), ('console', want[1], got[1]),
                               ('errors', want[2], got[2])):
                if a != b:
                    if isinstance(a, bytes):
                        i = first_diff(a, b)
                        return '%s: %s of command %d differs at byte %d: %r / %r' % (
                            ' '.join(options), what, n + 1, i, a[max(0, i - 40):i + 40],
                            b[max(0, i - 40):i + 40])
                    return '%s: %s of command %d: %r / %r' % (' '.join(options), what, n + 1, a, b)
        for f in sorted(set(want_files) | set(got_files)):
            if want_files.get(f) != got_files.get(f):
                return '%s: file %s differs' % (' '.join(options), f)
    if os.environ.get('CAIRNLOG_SHOW_COUNTS'):
        print('     ', ' '.join('%s=%d' % kv for kv in sorted(counts.items()) if kv[1]))
    return check_fallbacks(counts, needed)


# ---------------------------------------------------------------------------
# Generated logs. Each shape writes CAIRN.LOG (and maybe more) into a folder.

def date_of(day, year=1994):
    month, mday = divmod(day % 336, 28)
    return '%02d-%02d-%02d' % (month + 1, mday + 1, (year + day // 336) % 100)


class Writer:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.lines = []

    def add(self, text):
        self.lines.append(text)

    def run(self, date, areas, nodes, lines=12, end=True, seconds=None):
        r = self.r
        self.add('B %s %02d:%02d:%02d CAIRN begin, TOSS' % (date, r.randrange(24), r.randrange(60),
                                                            r.randrange(60)))
        origin = None
        for _ in range(lines):
            kind = r.randrange(10)
            if kind < 2:
                origin = r.choice(nodes)
                self.add('@ Tossing %08x.PKT S=%db D=%s O=%s' % (r.getrandbits(32),
                         r.randrange(1, 99999), r.choice(nodes), origin))
            elif kind < 7:
                self.add('+ EchoMail: %s ..... %d (Sent=%d) (Dupes=%d)' % (
                    r.choice(areas), r.randrange(60), r.randrange(9),
                    dupe_count(r)))
            elif kind == 7:
                self.add('& Unpacking %08x.su0; %db' % (r.getrandbits(32), r.randrange(99999)))
            elif kind == 8:
                self.add('# Netmail for point 1. %d' % r.randrange(9))
            else:
                self.add('%% PACK: Sent %s. %d' % (r.choice(nodes), r.randrange(9)))
        self.add('* Totals (EMail=%d) (Sent=%d) (Dupes=0)' % (r.randrange(3), r.randrange(3)))
        if end:
            secs = seconds if seconds is not None else r.randrange(90)
            self.add('E %s %02d:%02d:%02d end (%d sec)' % (date, r.randrange(24), r.randrange(60),
                                                           r.randrange(60), secs))

    def write(self, path, eol='\r\n', data=None):
        text = eol.join(self.lines) + eol
        with open(path, 'wb') as f:
            f.write(data if data is not None else text.encode('latin-1'))


def dupe_count(r):
    """Mostly none or a few; now and then one that needs a word of its own
    in a chunk's record, up to the largest a counter holds."""
    if r.randrange(3):
        return 0
    if r.randrange(40) == 0:
        return r.choice([254, 255, 256, 65536, 4294967295])
    return r.randrange(5)


def names(prefix, n):
    return ['%s%d' % (prefix, i) for i in range(n)]


def addresses(n):
    return ['%d:%d/%d' % (1 + i % 4, 100 + i // 1000, i % 1000) for i in range(n)]


def shape_loggen(loggen, *options):
    def make(folder):
        subprocess.run([loggen, '--log=' + os.path.join(folder, 'CAIRN.LOG'),
                        '--areas-file=' + os.path.join(folder, 'AREAS.BBS')] + list(options),
                       check=True, capture_output=True)
    return make


def shape_runs(days, runs_per_day, areas=40, nodes=30, eol='\r\n', seed=1, **run_options):
    def make(folder):
        w = Writer(seed)
        a, n = names('AREA.', areas), addresses(nodes)
        for d in range(days):
            for _ in range(runs_per_day):
                w.run(date_of(d), a, n, **run_options)
        w.write(os.path.join(folder, 'CAIRN.LOG'), eol)
    return make


def shape_full_tables(kind):
    """Keys past a table's capacity: the run ends at exactly that line. Or,
    'almost', every table's capacity in keys and each chunk's tables near
    full: nothing ends, and no table of a segment may fill up."""
    def make(folder):
        w = Writer(7)
        if kind == 'almost':
            a, n = names('TAG', 4096), addresses(4095)  # and local/unk
            for d in range(2):
                for i in range(0, 4096, 50):
                    w.run(date_of(d), a[i:i + 50], n[i:i + 50], lines=8)
                    for address in n[i:i + 50]:
                        w.add('@ Tossing 1.PKT S=10b D=%s O=%s' % (address, address))
                    for tag in a[i:i + 50]:
                        w.add('+ EchoMail: %s .. 3 (Sent=1) (Dupes=1)' % tag)
        elif kind == 'areas':
            a = names('TAG', 4200)
            for d in range(4):
                for i in range(0, 4200, 50):
                    w.run(date_of(d), a[i:i + 50], addresses(10), lines=8)
                    for tag in a[i:i + 50]:
                        w.add('+ EchoMail: %s .. 3 (Sent=1) (Dupes=1)' % tag)
        elif kind == 'nodes':
            n = addresses(4300)
            for d in range(4):
                for i in range(0, 4300, 40):
                    w.run(date_of(d), names('A', 5), n[i:i + 40], lines=8)
                    for address in n[i:i + 40]:
                        w.add('@ Tossing 1.PKT S=10b D=1:1/1 O=%s' % address)
        else:
            for d in range(380):
                w.run(date_of(d), names('A', 5), addresses(5), lines=3)
        w.write(os.path.join(folder, 'CAIRN.LOG'))
    return make


def shape_short_runs(shape, count):
    """Short runs whose days go round, or each on a day of its own
    (log_shapes.py)."""
    def make(folder):
        log_shapes.write(shape, count, os.path.join(folder, 'CAIRN.LOG'))
    return make


def shape_edited(edit, seed=3, days=30):
    """A regular log with its bytes changed by `edit`."""
    def make(folder):
        w = Writer(seed)
        for d in range(days):
            for _ in range(4):
                w.run(date_of(d), names('AREA.', 60), addresses(40), seconds=None)
        data = ('\r\n'.join(w.lines) + '\r\n').encode('latin-1')
        with open(os.path.join(folder, 'CAIRN.LOG'), 'wb') as f:
            f.write(edit(data, random.Random(seed)))
    return make


def long_lines(data, r):
    lines = data.split(b'\r\n')
    for _ in range(60):
        i = r.randrange(len(lines))
        n = r.choice([2044, 2045, 2046, 2047, 2048, 4091, 4092, 4093, 6000])
        body = lines[i] + b' ' + b'x' * n
        # a piece boundary may fall right before a run end or an area line
        cut = 2046 * r.randrange(1, 3)
        lines[i] = (b'y' * cut + b'E 01-02-94 00:00:00 end (5 sec)') if r.randrange(3) == 0 else body
        if r.randrange(2):
            lines[i] += b'\r'
    return b'\r\n'.join(lines)


def nuls(data, r):
    b = bytearray(data)
    for _ in range(300):
        b[r.randrange(len(b))] = 0
    return bytes(b)


def ctrl_z(data, r):
    at = len(data) * 2 // 3
    return data[:at] + b'\x1a' + data[at:]


def cr_only(data, r):
    return data.replace(b'\r\n', b'\r')


def mixed_ends(data, r):
    out = []
    for line in data.split(b'\r\n'):
        out.append(line + r.choice([b'\r\n', b'\n', b'\r\r\n', b'\n\r']))
    return b''.join(out)


def no_run_ends(data, r):
    return b'\r\n'.join(l for l in data.split(b'\r\n') if not l.startswith(b'E '))


def unusual_times(data, r):
    lines = data.split(b'\r\n')
    for i, l in enumerate(lines):
        if l.startswith(b'E ') and r.randrange(4) == 0:
            lines[i] = l[:l.index(b'(')] + b'(%d sec)' % r.choice([20865, 99999, 4294967295])
    return b'\r\n'.join(lines)


def non_date_days(data, r):
    lines = data.split(b'\r\n')
    for i, l in enumerate(lines):
        if l[:2] in (b'B ', b'E ') and r.randrange(40) == 0:
            lines[i] = l[:2] + b'day%d' % r.randrange(3) + l[10:]
    return b'\r\n'.join(lines)


def growing(folder, inside_line=False):
    """A log counted by a -l run, grown, and counted again from where it was."""
    w = Writer(31)
    for d in range(40):
        w.run(date_of(d), names('AREA.', 50), addresses(30))
    data = ('\r\n'.join(w.lines) + '\r\n').encode('latin-1')
    cut = data.index(b'\r\nE ', len(data) // 3) + 2   # before a run end line
    if inside_line:   # the processor is still writing it
        cut = data.index(b'EchoMail: ', cut) + 5
    with open(os.path.join(folder, 'CAIRN.LOG'), 'wb') as f:
        f.write(data[:cut])
    with open(os.path.join(folder, 'MORE.LOG'), 'wb') as f:
        f.write(data[cut:])


def several_files(folder):
    for k in range(3):
        w = Writer(20 + k)
        for d in range(10):
            w.run(date_of(d + 5 * k), names('AREA.', 30), addresses(20))
        w.write(os.path.join(folder, 'CAIRN%d.LOG' % k))


# What a shape needs read in order (the names of fallbacks()): NO_FALLBACK
# for none, or each reason; None where the counts are not checked.
NO_FALLBACK = frozenset()
NO_RUN_END = frozenset({'in_order.no_run_end'})
# With -l a part of a chunk holds one day: each day's first run is read in order.
NEW_DAY = frozenset({'in_order.new_day'})
PERIOD_KEY = frozenset({'in_order.period_key'})
NOT_CUT = frozenset({'one_thread.not_cut'})
# The counting pass counts a chunk with a NUL or a Ctrl-Z piece by piece.
BY_PIECES_NUL = frozenset({'piece_count.nul'})
BY_PIECES_CTRL_Z = frozenset({'piece_count.ctrl_z'})
# Whether a worker finds the file's keys about to fill the interner depends
# on how far the other workers got: a shape with a table's capacity in keys
# may or may not fall back so.
MAY_FALL_BACK = frozenset({'in_order.table_near_full'})


def shapes(loggen):
    """name: (make, commands or None for COMMANDS, what it needs read in order)"""
    return {
        'loggen-one-day': (shape_loggen(loggen, '--days=1', '--size=1M', '--areas=300'), None,
                           NO_FALLBACK),
        'loggen-year': (shape_loggen(loggen, '--days=365', '--size=3M'), None,
                        NEW_DAY | NO_RUN_END),
        'loggen-many-keys': (shape_loggen(loggen, '--days=20', '--size=2M', '--areas=3500',
                                          '--addresses=3000'),
                             COMMANDS + [['CAIRN.LOG', '-oOUT2.RPT', '--json=OUT.JSON',
                                          '--csv=CSV', '--html=OUT.HTML']],
                             NEW_DAY | NO_RUN_END),
        'one-day-many-runs': (shape_runs(1, 400), None, NO_FALLBACK),
        'a-year-of-days': (shape_runs(365, 2), None, NEW_DAY | NO_RUN_END),
        'days-beyond-daily-slots': (shape_runs(120, 3, seed=4), None, NEW_DAY | NO_RUN_END),
        # the lines after a chunk's last run end line: read in order
        'almost-full-tables': (shape_full_tables('almost'), None, NEW_DAY | NO_RUN_END),
        'full-area-table': (shape_full_tables('areas'), None, None),
        'full-node-table': (shape_full_tables('nodes'), None, None),
        'full-date-table': (shape_full_tables('dates'), None, None),
        # with -l a part a run (memory_bound_test.py has them pass what a
        # thread may hold)
        'cycling-days': (shape_short_runs('cycling-days', 40000), None, NEW_DAY | NO_RUN_END),
        'cycling-days-no-history': (shape_short_runs('cycling-days', 40000),
                                    [['CAIRN.LOG', '-mMSGS', '-oOUT.RPT']], NO_FALLBACK),
        'many-day-keys': (shape_short_runs('day-keys', 60000), None, NEW_DAY | NO_RUN_END),
        'many-day-keys-no-history': (shape_short_runs('day-keys', 60000),
                                     [['CAIRN.LOG', '-mMSGS', '-oOUT.RPT']], NO_FALLBACK),
        'day-keys-past-the-table': (shape_short_runs('day-keys', 70000), None, None),
        'lines-without-run-end': (shape_runs(20, 3, end=False), None, NO_RUN_END),
        'run-ends-removed': (shape_edited(no_run_ends), None, NO_RUN_END),
        'long-lines': (shape_edited(long_lines), None, NEW_DAY | NO_RUN_END),
        'nuls': (shape_edited(nuls), None, NEW_DAY | NO_RUN_END | BY_PIECES_NUL),
        'ctrl-z-in-the-middle': (shape_edited(ctrl_z), None,
                                 NEW_DAY | NO_RUN_END | BY_PIECES_CTRL_Z),
        # one line, not cut; and under -l no line end, so nothing to read
        'cr-only': (shape_edited(cr_only), COMMANDS + [['CAIRN.LOG', '-oOUT2.RPT']], NOT_CUT),
        'mixed-line-ends': (shape_edited(mixed_ends), None, NEW_DAY | NO_RUN_END),
        'unusual-execute-times': (shape_edited(unusual_times), None, NEW_DAY | NO_RUN_END),
        'several-files': (several_files, [['CAIRN*.LOG', '-l', '-oOUT.RPT'],
                                          ['CAIRN*.LOG', '-i', '-oOUT2.RPT']], NEW_DAY | NO_RUN_END),
        'period': (shape_runs(200, 3, seed=11),
                   [['CAIRN.LOG', '--from=1994-03-01', '--to=1994-05-15', '-l', '-oOUT.RPT'],
                    ['CAIRN.LOG', '--days=3', '-oOUT2.RPT']], NEW_DAY | NO_RUN_END),
        'period-with-non-date-days': (shape_edited(non_date_days, days=200),
                                      [['CAIRN.LOG', '--from=1994-02-01', '--to=1994-09-15',
                                        '-oOUT.RPT', '-mMSGS']], PERIOD_KEY | NO_RUN_END),
        'quiet': (shape_edited(unusual_times, seed=5),
                  [['CAIRN.LOG', '--quiet', '-oOUT.RPT'], ['CAIRN.LOG', '-o-'],
                   ['CAIRN.LOG', '--unparsed=UNPARSED.TXT', '-oOUT3.RPT']], NO_FALLBACK),
        'resumed-after-growth': (growing, [['CAIRN.LOG', '-l', '-oA.RPT'],
                                           ['!cat MORE.LOG >> CAIRN.LOG && rm MORE.LOG'],
                                           ['CAIRN.LOG', '-l', '-oB.RPT', '--trends'],
                                           ['CAIRN.LOG', '-l', '-oC.RPT'],
                                           ['-i', '-oD.RPT']], NEW_DAY | NO_RUN_END),
        'cut-inside-a-line': (lambda folder: growing(folder, inside_line=True),
                              [['CAIRN.LOG', '-l', '-k', '-oA.RPT'],
                               ['!cat MORE.LOG >> CAIRN.LOG && rm MORE.LOG'],
                               ['CAIRN.LOG', '-l', '-k', '-oB.RPT'],
                               ['-i', '-oC.RPT']], NEW_DAY | NO_RUN_END),
        'history-then-log': (shape_runs(30, 3, seed=9),
                             [['CAIRN.LOG', '-l', '-oA.RPT'], ['CAIRN.LOG', '-i', '-oB.RPT']],
                             NEW_DAY | NO_RUN_END),
    }


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip())
        sys.exit(2)
    if shutil.which('faketime') is None:
        print('faketime is missing (apt-get install faketime)')
        sys.exit(1)
    binary, loggen = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    wanted = set(sys.argv[3:])
    failed = 0
    todo = []
    for name in sorted(os.listdir(CASES)):
        case = os.path.join(CASES, name)
        suffixes = [''] + [str(i) for i in range(2, 10)]
        commands = [args_of(os.path.join(case, 'args' + s)) for s in suffixes
                    if os.path.exists(os.path.join(case, 'args' + s))]
        todo.append(('e2e-' + name, lambda folder, case=case: None, os.path.join(case, 'in'),
                     commands, None))
    scratch = tempfile.mkdtemp(prefix='cairnlog-shapes-')
    try:
        for name, (make, commands, needed) in shapes(loggen).items():
            folder = os.path.join(scratch, name)
            todo.append((name, make, folder, commands or COMMANDS, needed))
        for name, make, folder, commands, needed in todo:
            if wanted and name not in wanted:
                continue
            if not os.path.exists(folder):
                os.makedirs(folder)
                make(folder)
            why = compare(binary, folder, commands, needed)
            print('%s %s%s' % ('ok  ' if why is None else 'FAIL', name,
                               '' if why is None else ': ' + why), flush=True)
            failed += why is not None
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(1 if failed else 0)


main()
