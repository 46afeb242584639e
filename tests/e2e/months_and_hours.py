#!/usr/bin/env python3
"""Two years of history with a trend built in, then the trends of it.

usage: months_and_hours.py BINARY

A processor's log of 730 days is generated with four runs a day at fixed
hours (a daily rhythm: each hour its own share of the mail), areas that
grow, fall, stop and stay steady, and fed to the nightly job in eight
nights (-l --trends; the log grows between them, one night stops in the
middle of a run). Then -i --trends over the history writes the report
file, the JSON document, the CSV files and the page, and a second run the
message series. Checked through the real binary:
  - every month row (JSON, months.csv, the text report) equals the sum of
    its days (the JSON's days), and the months run from the first day's to
    the last day's without a gap;
  - each area's months are the generator's, and the area that stopped has
    none after it stopped;
  - the hours sum to the inbound echomail of the days, runs to the run begin
    lines, each hour to what the generator put in it, and no day's hours are
    unknown;
  - in headless Chromium (when installed) the page loads with no console
    message and its months table holds the JSON's figures;
  - the message series (the traffic report, then the trends) carries every
    row of the report file.
"""
import csv, datetime, json, os, re, shutil, subprocess, sys, tempfile

BINARY = os.path.realpath(sys.argv[1])
START = datetime.date(1994, 1, 1)
DAYS = 730
HOURS = (2, 9, 15, 21)            # the runs of a day begin then
SHARE = {2: 5, 9: 1, 15: 3, 21: 2}  # and carry this much of the day's mail
NIGHTS = 8
STOP_DAY = 400
failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s: got %r, want %r' % (what, got, want))


def area_mail(day):
    """Each area's inbound messages on day `day` (from 0), before the shares."""
    return {'GROW': 2 + day // 20, 'FALL': max(0, 40 - day // 20), 'STEADY': 10,
            'STOP': 7 if day < STOP_DAY else 0}


def processor_log():
    lines, expected_hours, expected_months = [], [[0, 0] for _ in range(24)], {}
    for n in range(DAYS):
        d = START + datetime.timedelta(days=n)
        key = d.strftime('%m-%d-%Y')
        month = d.strftime('%Y-%m')
        for hour in HOURS:
            lines.append('B %s %02d:05:00 CAIRN begin\r\n' % (key, hour))
            expected_hours[hour][1] += 1
            lines.append('@ %08x.PKT S=%db D=2:280/464 O=2:240/1\r\n' % (n * 24 + hour, 1000 + n))
            total = 0
            for tag, mail in sorted(area_mail(n).items()):
                count = mail * SHARE[hour]
                if count == 0:
                    continue
                lines.append('+ EchoMail: %s ...... %d (Sent=%d) (Dupes=%d)\r\n'
                             % (tag, count, count, n % 3))
                total += count
                expected_months.setdefault((tag, month), 0)
                expected_months[(tag, month)] += count
            expected_hours[hour][0] += total
            lines.append('* Totals (EMail=%d) (Sent=%d) (Dupes=0)\r\n' % (total, total))
            lines.append('E %s %02d:35:00 CAIRN end (%d sec)\r\n' % (key, hour, 30 + hour))
    return ''.join(lines).encode(), expected_hours, expected_months


def run(cwd, args, when='1996-01-02 06:30:00'):
    env = dict(os.environ, TZ='UTC', LC_ALL='C',
               ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
    return subprocess.run(['faketime', '-f', when, BINARY] + args, cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=600)


def month_rows_from_days(days):
    sums = {}
    for day in days:
        month = day['day'][:7]
        row = sums.setdefault(month, {'month': month, 'days': 0})
        row['days'] += 1
        for key, value in day.items():
            if key != 'day':
                row[key] = (row.get(key, 0) + value) % 2**32
    return sums


def text_months(report):
    rows = {}
    for line in report.splitlines():
        m = re.match(r' (\d{4}-\d\d) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+)$', line)
        if m:
            f = [int(x) for x in m.groups()[1:]]
            rows[m.group(1)] = {'days': f[0], 'echo_in': f[1], 'echo_sent': f[3],
                                'echo_dupes': f[4], 'packets': f[5], 'runs': f[6]}
    return rows


def check_page(work, doc):
    chromium = shutil.which('chromium')
    if not chromium:
        print('note: chromium is not installed, the page is not loaded')
        return
    p = subprocess.run([chromium, '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                        '--user-data-dir=' + os.path.join(work, 'profile'), '--enable-logging=stderr',
                        '--v=0', '--dump-dom', 'file://' + os.path.join(work, 'P.HTML')],
                       capture_output=True, timeout=120)
    console = [l for l in p.stderr.decode('utf-8', 'replace').splitlines() if 'CONSOLE' in l]
    check('page: console messages', console, [])
    dom = p.stdout.decode('utf-8')
    section = dom[dom.index('id="months-h"'):]
    section = section[:section.index('</section>')]
    rows = re.findall(r'<tr><th scope="row">(\d{4}-\d\d)</th>((?:<td>\d+</td>)+)</tr>', section)
    got = [[m] + [int(x) for x in re.findall(r'<td>(\d+)</td>', cells)] for m, cells in rows]
    want = [[r['month'], r['days'], r['echo_in'], r['echo_dupes'], r['echo_sent'], r['packets'],
             r['runs']] for r in doc['months']]
    check('page: months table', got, want)
    check('page: monthly chart in place of the daily one', 'id="monthly"' in dom and 'id="daily"' not in dom.replace('id="daily-h"', ''), True)
    check('page: hours and weekday charts', ('id="hourly"' in dom, 'id="weekly"' in dom), (True, True))


def main():
    work = tempfile.mkdtemp(prefix='cairnlog-trends-')
    try:
        log, expected_hours, expected_months = processor_log()
        with open(os.path.join(work, 'AREAS.BBS'), 'w') as f:
            f.write(''.join('%s 2:240/1 2:240/2\n' % t for t in ('GROW', 'FALL', 'STEADY', 'STOP')))
        # The nightly job, the log growing between nights; a cut inside a
        # run lets the next night read on from the middle of it.
        path = os.path.join(work, 'CAIRN.LOG')
        open(path, 'wb').close()
        for night in range(1, NIGHTS + 1):
            end = len(log) * night // NIGHTS
            if night < NIGHTS:
                end = log.index(b'+ EchoMail', end)
            with open(path, 'ab') as f:
                f.write(log[os.path.getsize(path):end])
            p = run(work, ['CAIRN.LOG', '-l', '-rx', '--trends', '--quiet'])
            check('night %d' % night, (p.returncode, p.stderr), (0, b''))
        os.unlink(path)
        os.unlink(os.path.join(work, 'CAIRNLOG.RPT'))
        p = run(work, ['-i', '--trends', '-oR.RPT', '--json', 'R.JSON', '--csv', 'CSV',
                       '--html', 'P.HTML'])
        check('report run', p.returncode, 0)
        check('no line about unknown hours', b'hours not known' in p.stdout, False)
        doc = json.load(open(os.path.join(work, 'R.JSON')))
        report = open(os.path.join(work, 'R.RPT'), encoding='latin-1').read()

        # Months: the sums of their days, without a gap, in every output.
        by_days = month_rows_from_days(doc['days'])
        check('months from first to last', [r['month'] for r in doc['months']], sorted(by_days))
        check('24 months', len(doc['months']), 24)
        for row in doc['months']:
            check('month %s: sum of its days' % row['month'], row, by_days[row['month']])
        with open(os.path.join(work, 'CSV', 'months.csv'), newline='') as f:
            rows = [{k: (v if k == 'month' else int(v)) for k, v in r.items()} for r in csv.DictReader(f)]
        check('months.csv', rows, doc['months'])
        text = text_months(report)
        for row in doc['months']:
            check('text month %s' % row['month'], text.get(row['month']),
                  {k: row[k] for k in ('days', 'echo_in', 'echo_sent', 'echo_dupes', 'packets', 'runs')})
        # Each area's months: the generator's, none after an area stopped.
        got = {(r['tag'], r['month']): r['echo_in'] for r in doc['area_months']}
        check('area months', got, {k: v for k, v in expected_months.items() if v})
        stop_month = (START + datetime.timedelta(days=STOP_DAY)).strftime('%Y-%m')
        check('the stopped area after it stopped',
              [m for (t, m) in got if t == 'STOP' and m > stop_month], [])
        grow = [got[('GROW', r['month'])] / r['days'] for r in doc['months']]
        check('the growing area grows', grow == sorted(grow), True)
        # Hours: each as generated, summing to the days' mail and runs.
        check('hours', [[h['echo_in'], h['runs']] for h in doc['hours']], expected_hours)
        check('hours sum to the inbound echomail', sum(h['echo_in'] for h in doc['hours']),
              sum(d['echo_in'] for d in doc['days']))
        check('runs by hour sum to the runs', sum(h['runs'] for h in doc['hours']),
              sum(d['runs'] for d in doc['days']))
        check('days of unknown hours', doc['hours_not_known_days'], 0)
        check('weekdays sum to the days', sum(w['days'] for w in doc['weekdays']), DAYS)
        with open(os.path.join(work, 'CSV', 'hours.csv'), newline='') as f:
            check('hours.csv', [{k: int(v) for k, v in r.items()} for r in csv.DictReader(f)],
                  doc['hours'])
        check_page(work, doc)

        # The message series carries every row of the trends report.
        os.mkdir(os.path.join(work, 'MSGS'))
        p = run(work, ['-i', '--trends', '-rt', '-mMSGS', '-oT.RPT'])
        check('message run', p.returncode, 0)
        bodies = ''
        for name in sorted(os.listdir(os.path.join(work, 'MSGS')), key=lambda n: int(n.split('.')[0])):
            data = open(os.path.join(work, 'MSGS', name), 'rb').read()
            check(name + ' ends with a NUL', data[-1:], b'\0')
            bodies += data[190:-1].decode('latin-1').replace('\r', '\n')
        trends = open(os.path.join(work, 'T.RPT'), encoding='latin-1').read()
        missing = [l for l in trends.splitlines() if l.strip() and l not in bodies.splitlines()]
        check('trends rows missing from the messages', missing, [])
        check('the trends in a part of their own', len(os.listdir(os.path.join(work, 'MSGS'))) > 1, True)
    finally:
        if os.environ.get('KEEP'):
            print(work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print('FAIL ' + f)
    print('%d failures' % len(failures))
    sys.exit(1 if failures else 0)


main()
