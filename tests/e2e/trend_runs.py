#!/usr/bin/env python3
"""Two years of traffic with trends in it, the period before and the silent links.

usage: trend_runs.py BINARY

A processor's log of 2024 and 2025 is generated with trends built in:
areas whose traffic grows, falls and stops (one in the history, one in the
log read beside it), a link that falls silent in September 2025 and runs
at four hours of the day with more mail at night. All but its last three
weeks go into the history through one -l run (a block per day); the rest
stays a log. Then, on 2025-12-31 (faketime, TZ=UTC):
  - -i with the log over --period last-month --compare holds, in its JSON
    document, its CSV files and its page, the figures of a second run over
    October 2025 beside its own, the change of each, and the areas that rose
    and fell most; its report file is that of the same run without
    --compare; standard input gives what the file gives;
  - the silent links and dead areas are exactly those the generator
    stopped, with their last days, over the whole span and up to the end of
    a period, with the default and another --silent-days;
  - a period before the history begins is named as only partly in it;
  - headless Chromium loads the page with no console message, and its
    warnings, change cells and rising and falling tables are the JSON's.
"""
import datetime, json, os, random, re, shutil, subprocess, sys, tempfile

BINARY = os.path.realpath(sys.argv[1])
NOW = '2025-12-31 14:00:00'
FIRST = datetime.date(2024, 1, 1)
LAST = datetime.date(2025, 12, 31)
IN_HISTORY_TO = datetime.date(2025, 12, 10)  # the log keeps the days after
SYSTEM = '2:280/464'
LINKS = ['2:250/1', '2:250/2', '2:250/3', '2:250/4', '2:250/9']
SILENT_LINK, SILENT_AFTER = '2:250/9', datetime.date(2025, 9, 15)
STOPPED = {'STOP.EARLY': datetime.date(2025, 6, 30), 'STOP.LATE': datetime.date(2025, 12, 20)}
STEADY = ['STEADY.%d' % i for i in range(1, 6)]
GROWING = ['GROW.%d' % i for i in range(1, 4)]
FALLING = ['FALL.%d' % i for i in range(1, 4)]
AREAS = STEADY + GROWING + FALLING + sorted(STOPPED)
ONLY_IN_AREAS_FILE = 'ONLY.FILE'
HOURS = {2: 3, 8: 1, 14: 1, 20: 2}  # run hour: how much mail it brings
failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s:\n  got  %r\n  want %r' % (what, got, want))


def messages(area, day, r):
    """Inbound messages of an area on a day: the trend and some noise."""
    t = (day - FIRST).days
    if area in STOPPED and day > STOPPED[area]:
        return 0
    if area in GROWING:
        base = 2 + t // 25
    elif area in FALLING:
        base = max(1, 30 - t // 25)
    else:
        base = 8
    return max(1, base + r.randrange(-1, 2))


def processor_log(r):
    lines, number = [], 0
    day = FIRST
    while day <= LAST:
        key = day.strftime('%m-%d-%Y')
        for hour, weight in sorted(HOURS.items()):
            lines.append('B %s %02d:00:05 CAIRN begin, TOSS/SCAN' % (key, hour))
            links = [l for l in LINKS if l != SILENT_LINK or day <= SILENT_AFTER]
            total = 0
            for i, link in enumerate(links):
                number += 1
                lines.append('@ Tossing %08x.PKT S=%db D=%s O=%s' % (number, 2000 + r.randrange(9000),
                                                                   SYSTEM, link))
                for area in AREAS[i::len(links)]:
                    n = messages(area, day, r) * weight
                    if n == 0:
                        continue
                    dupes = 1 if r.randrange(10) == 0 else 0
                    lines.append('+ EchoMail: %-16s ... %d (Sent=%d) (Dupes=%d)' % (area, n, 2 * n, dupes))
                    total += n
            lines.append('* Totals (EMail=%d) (Sent=%d) (Dupes=0)' % (total, 2 * total))
            lines.append('E %s %02d:%02d:40 CAIRN end (%d sec)' % (key, hour, 1 + r.randrange(50),
                                                                 60 + r.randrange(900)))
        day += datetime.timedelta(days=1)
    return lines


def run(folder, args, stdin=None):
    # faketime's preload comes before a sanitizer runtime in a sanitizer build
    env = dict(os.environ, TZ='UTC', LC_ALL='C',
               ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
    return subprocess.run(['faketime', '-f', NOW, BINARY] + args, cwd=folder, env=env,
                          input=stdin, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          stdin=None if stdin is not None else subprocess.DEVNULL)


def ok(what, result):
    check(what + ': status', result.returncode, 0)
    return result.stdout.decode('latin-1')


def load(folder, name):
    with open(os.path.join(folder, name), encoding='utf-8') as f:
        return json.load(f)


def csv_rows(folder, name):
    with open(os.path.join(folder, name), encoding='utf-8', newline='') as f:
        lines = f.read().split('\r\n')
    head = lines[0].split(',')
    return [dict(zip(head, l.split(','))) for l in lines[1:] if l]


def changed(now, before):
    return None if before == 0 else round((now - before) / before * 100.0, 2)


# --- the period before ------------------------------------------------------

def compare_with_second_run(folder, doc, second):
    check('previous_period', doc['previous_period'],
          {'first': '2025-10-01', 'last': '2025-10-31', 'days': second['period']['days']})
    check('previous_complete', doc['previous_complete'], True)
    totals = {k: v for k, v in doc['totals']['previous'].items() if k != 'days'}
    check('previous totals', totals,
          {k: second['totals'][k] for k in totals})
    check('previous days', doc['totals']['previous']['days'], second['period']['days'])
    for key, value in doc['totals']['change_percent'].items():
        now = doc['period']['days'] if key == 'days' else doc['totals'][key]
        check('change of ' + key, value, changed(now, doc['totals']['previous'][key]))
    for kind, name in (('areas', 'tag'), ('nodes', 'address')):
        before = {row[name]: row for row in second[kind]}
        for row in doc[kind]:
            want = before.get(row[name])
            got = row['previous']
            check('%s %s previous' % (kind, row[name]), got,
                  {k: (want[k] if want else 0) for k in got})
            for k, v in row['change_percent'].items():
                check('%s %s change of %s' % (kind, row[name], k), v, changed(row[k], got[k]))
    # The CSV columns are the JSON's.
    for kind, name, key in (('areas', 'areas.csv', 'tag'), ('nodes', 'nodes.csv', 'address')):
        rows = csv_rows(os.path.join(folder, 'C1'), name)
        check(name + ' rows', [r[key] for r in rows], [row[key] for row in doc[kind]])
        for r, row in zip(rows, doc[kind]):
            got = {k[len('previous_'):]: r[k] for k in r if k.startswith('previous_')}
            check('%s %s previous columns' % (name, r[key]), got,
                  {k: ('%.2f' % v if isinstance(v, float) else str(v)) for k, v in row['previous'].items()})
    # The rising and falling areas, from the two runs' figures.
    now = {a['tag']: a['total'] for a in doc['areas']}
    then = {a['tag']: a['total'] for a in second['areas']}
    ranked = [(t, now.get(t, 0), then.get(t, 0)) for t in sorted(set(now) | set(then))]
    rising = sorted([a for a in ranked if a[1] > a[2]], key=lambda a: a[2] - a[1])[:10]
    falling = sorted([a for a in ranked if a[1] < a[2]], key=lambda a: a[1] - a[2])[:10]
    for name, want in (('areas_rising', rising), ('areas_falling', falling)):
        check(name, [(a['tag'], a['echo_in'], a['previous_echo_in'], a['change'], a['change_percent'])
                     for a in doc[name]],
              [(t, n, b, n - b, changed(n, b)) for t, n, b in want])
    check('growing areas rose', set(GROWING) <= {a['tag'] for a in doc['areas_rising']}, True)
    check('falling areas fell', set(FALLING) <= {a['tag'] for a in doc['areas_falling']}, True)


# --- silent links and dead areas --------------------------------------------

def silent_lists(doc, until, least):
    end = datetime.date.fromisoformat(until)
    links = [(SILENT_LINK, SILENT_AFTER)]
    areas = sorted(STOPPED.items())
    def named(entries):
        out = [(k, str(d), (end - d).days) for k, d in entries if d <= end and (end - d).days >= least]
        return sorted(out, key=lambda e: (-e[2], e[0]))
    check('silent_until', doc['silent_until'], until)
    check('silent_days', doc['silent_days'], least)
    check('silent_links up to %s, %d days' % (until, least),
          [(e['address'], e['last_day'], e['days']) for e in doc['silent_links']], named(links))
    check('dead_areas up to %s, %d days' % (until, least),
          [(e['tag'], e['last_day'], e['days']) for e in doc['dead_areas']], named(areas))


def last_days(folder, doc):
    areas = {a['tag']: a['last_day'] for a in doc['areas']}
    want = {a: str(STOPPED.get(a, LAST)) for a in AREAS}
    want[ONLY_IN_AREAS_FILE] = None
    check('last days of the areas', areas, want)
    nodes = {n['address']: n['last_day'] for n in doc['nodes']}
    check('last days of the links', nodes,
          {**{l: str(LAST) for l in LINKS}, SILENT_LINK: str(SILENT_AFTER), SYSTEM: None})
    rows = csv_rows(os.path.join(folder, 'C4'), 'areas.csv')
    check('areas.csv last_day', {r['tag']: r['last_day'] for r in rows},
          {k: v or '' for k, v in want.items()})


# --- the trends report -----------------------------------------------------

def trends_report(folder, doc):
    with open(os.path.join(folder, 'R8.RPT'), encoding='latin-1') as f:
        text = f.read()
    trends = text[text.index('Traffic Trends'):]

    def table(head):
        if head not in trends:
            return None
        rows = trends[trends.index(head):].split('\n')[2:]
        return [r.split() for r in rows[:next((i for i, r in enumerate(rows) if not r.strip()), len(rows))]]

    for head, name in (('AREAS RISING MOST', 'areas_rising'), ('AREAS FALLING MOST', 'areas_falling')):
        check('trends report ' + name, table(head),
              [[a['tag'], str(a['echo_in']), str(a['previous_echo_in']), '%+d' % a['change'],
                'new' if a['change_percent'] is None else '%+.2f%%' % a['change_percent']]
               for a in doc[name]])
    check('trends report silent links', table('SILENT LINKS'),
          [[e['address'], e['last_day'], str(e['days'])] for e in doc['silent_links']])
    check('trends report dead areas', table('DEAD AREAS'),
          [[e['tag'], e['last_day'], str(e['days'])] for e in doc['dead_areas']])
    parts = sorted(os.listdir(os.path.join(folder, 'MSGS')), key=lambda n: int(n.split('.')[0]))
    with open(os.path.join(folder, 'MSGS', parts[-1]), 'rb') as f:
        last = f.read()
    check('the last message part ends with the dead areas',
          last.rstrip(b'\0\r').split(b'\r')[-1].split()[0].decode(), doc['dead_areas'][-1]['tag'])


# --- the page ---------------------------------------------------------------

def page_checks(folder, doc):
    chromium = shutil.which('chromium')
    if not chromium:
        print('note: chromium is not installed; the page is left unchecked')
        return
    page = os.path.join(folder, 'R1.HTML')
    r = subprocess.run([chromium, '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                        '--disable-extensions', '--user-data-dir=' + os.path.join(folder, 'profile'),
                        '--enable-logging=stderr', '--v=0', '--dump-dom', 'file://' + page],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    log = r.stderr.decode('utf-8', 'replace')
    check('page console messages', [l for l in log.splitlines() if ':CONSOLE' in l], [])
    dom = r.stdout.decode('utf-8')

    def section(name):
        m = re.search(r'<section aria-labelledby="%s-h">(.*?)</section>' % name, dom, re.S)
        return m.group(1) if m else ''

    def rows(html):
        out = []
        for tr in re.findall(r'<tr>(.*?)</tr>', html, re.S):
            cells = re.findall(r'<t[hd][^>]*>(.*?)</t[hd]>', tr, re.S)
            out.append([re.sub(r'<[^>]*>', '', c).replace('\u202f', '').strip() for c in cells])
        return out

    def body(html, which):
        tables = re.findall(r'<tbody>(.*?)</tbody>', html, re.S)
        return rows(tables[which]) if len(tables) > which else []

    def change(now, before):
        c = changed(now, before)
        if c is None:
            return '0.00% \u2192' if now == 0 else 'new \u25b2'
        return '%+.2f%% %s' % (c, '\u25b2' if c > 0 else '\u25bc' if c < 0 else '\u2192')

    warnings = section('warnings')
    check('page silent links', body(warnings, 0),
          [[e['address'], e['last_day'], str(e['days'])] for e in doc['silent_links']])
    check('page dead areas', body(warnings, 1),
          [[e['tag'], e['last_day'], str(e['days'])] for e in doc['dead_areas']])
    check('arrows say which way', sorted(set(re.findall(r'aria-label="(up|down|unchanged)"', dom))),
          ['down', 'unchanged', 'up'])
    rising = section('rising')
    for which, name in ((0, 'areas_rising'), (1, 'areas_falling')):
        check('page ' + name, body(rising, which),
              [[a['tag'], str(a['echo_in']), str(a['previous_echo_in']), '%+d' % a['change'],
                change(a['echo_in'], a['previous_echo_in'])] for a in doc[name]])
    listed = [a for a in doc['areas'] if not a['quiet']]
    check('page traffic table: before and change',
          [r[-2:] for r in body(section('traffic'), 0)],
          [[str(a['previous']['total']), change(a['total'], a['previous']['total'])] for a in listed])
    figures = section('figures')
    note = re.search(r'Inbound echomail</span> <span class="value">[^<]*</span> <span class="note">(.*?)</span></li>',
                     figures, re.S)
    t = doc['totals']
    check('page key figure change',
          re.sub(r'<[^>]*>', '', note.group(1)).replace('\u202f', '') if note else None,
          '%s (before %d)' % (change(t['echo_in'], t['previous']['echo_in']), t['previous']['echo_in']))


def main():
    root = tempfile.mkdtemp(prefix='cairnlog-trends-')
    try:
        r = random.Random(23)
        lines = processor_log(r)
        cut = next(i for i, l in enumerate(lines)
                   if l.startswith('B ') and l.split()[1] == (IN_HISTORY_TO + datetime.timedelta(days=1)).strftime('%m-%d-%Y'))
        with open(os.path.join(root, 'HIST.LOG'), 'w', newline='') as f:
            f.write('\r\n'.join(lines[:cut]) + '\r\n')
        with open(os.path.join(root, 'RECENT.LOG'), 'w', newline='') as f:
            f.write('\r\n'.join(lines[cut:]) + '\r\n')
        with open(os.path.join(root, 'AREAS.BBS'), 'w', newline='') as f:
            f.write('The Cairn\r\n' + ''.join('P:\\%s %s %s\r\n' % (a, a, ' '.join(LINKS))
                                              for a in AREAS + [ONLY_IN_AREAS_FILE]))
        ok('history', run(root, ['HIST.LOG', '-l', '-rx']))
        os.unlink(os.path.join(root, 'HIST.LOG'))

        period = ['RECENT.LOG', '-i', '--period', 'last-month']
        console = ok('compared', run(root, period + ['--compare', '-oR1.RPT', '--json', 'R1.JSON',
                                                     '--csv', 'C1', '--html', 'R1.HTML']))
        check('comparing line', 'comparing with days from 2025-10-01 to 2025-10-31\n' in console, True)
        check('no partial line', 'only partly' in console, False)
        ok('october', run(root, ['RECENT.LOG', '-i', '--from', '2025-10-01', '--to', '2025-10-31',
                                 '--json', 'R2.JSON']))
        plain = ok('plain', run(root, period + ['-oR3.RPT', '--json', 'R3.JSON']))
        reading = lambda text: text[:text.index('generating report')]
        check('the console but for the comparing line', reading(console).replace(
            'comparing with days from 2025-10-01 to 2025-10-31\n', ''), reading(plain))
        with open(os.path.join(root, 'R1.RPT'), 'rb') as a, open(os.path.join(root, 'R3.RPT'), 'rb') as b:
            check('the report file is as without --compare', a.read() == b.read(), True)
        doc, plain_doc = load(root, 'R1.JSON'), load(root, 'R3.JSON')
        compare_with_second_run(root, doc, load(root, 'R2.JSON'))
        stripped = json.loads(json.dumps(doc))
        for key in ('previous_period', 'previous_complete', 'areas_rising', 'areas_falling'):
            del stripped[key]
        for row in [stripped['totals']] + stripped['areas'] + stripped['nodes']:
            del row['previous'], row['change_percent']
        check('the document is as without --compare but for its new keys', stripped, plain_doc)
        with open(os.path.join(root, 'RECENT.LOG'), 'rb') as f:
            ok('standard input', run(root, ['-', '-i', '--period', 'last-month', '--compare',
                                            '--json', 'R5.JSON'], stdin=f.read()))
        check('standard input read again', load(root, 'R5.JSON'), doc)
        page_checks(root, doc)

        # The trends report in the report file and the messages.
        os.mkdir(os.path.join(root, 'MSGS'))
        ok('trends', run(root, period + ['--compare', '--trends', '-oR8.RPT', '-mMSGS']))
        trends_report(root, doc)

        # Silent links and dead areas.
        silent_lists(doc, '2025-11-30', 7)
        ok('whole span', run(root, ['RECENT.LOG', '-i', '--json', 'R4.JSON', '--csv', 'C4']))
        whole = load(root, 'R4.JSON')
        silent_lists(whole, '2025-12-31', 7)
        last_days(root, whole)
        ok('100 days', run(root, ['RECENT.LOG', '-i', '--silent-days', '100', '--json', 'R6.JSON']))
        silent_lists(load(root, 'R6.JSON'), '2025-12-31', 100)

        # A period before the history begins.
        console = ok('early', run(root, ['RECENT.LOG', '-i', '--compare', '--from', '2024-01-05',
                                         '--to', '2024-01-20', '--json', 'R7.JSON']))
        check('partly line', 'previous period only partly in the history: 2023-12-20 to 2024-01-04\n'
              in console, True)
        early = load(root, 'R7.JSON')
        check('early previous_complete', early['previous_complete'], False)
        check('early previous days', early['previous_period']['days'], 4)
    finally:
        if os.environ.get('KEEP'):
            print(root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print('FAIL ' + f)
    print('%d failures' % len(failures))
    sys.exit(1 if failures else 0)


main()
