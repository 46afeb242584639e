#!/usr/bin/env python3
"""Whole runs of the cairnlog binary compared byte for byte with expected results.

usage: run_e2e.py BINARY [CASE ...]

Each folder under cases/ holds:
  args (args2 ...)   the arguments of each command, one per line, run in turn in one folder
  in/                the files the run starts with (.keep keeps an empty folder)
  expected/          every file after the last command
  stdout.txt (stdout2.txt ...)  the console of each command
  status (status2 ...)          its exit status
  note               what the case exercises
The commands run with TZ=UTC, LC_ALL=C, standard input closed and the clock
frozen at 2026-12-21 14:25:48 (faketime), which message headers and history
block headers carry.
"""
import os, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
CASES = os.path.join(HERE, 'cases')
FROZEN = '2026-12-21 14:25:48'


def args_of(path):
    data = open(path, 'rb').read().decode('latin-1')
    if not data:
        return []
    return data[:-1].split('\n') if data.endswith('\n') else data.split('\n')


def tree(root):
    out = {}
    for d, _, files in os.walk(root):
        for f in files:
            p = os.path.join(d, f)
            out[os.path.relpath(p, root)] = open(p, 'rb').read()
    return out


def show(data, i):
    return repr(data[max(0, i - 30):i + 40])


def first_diff(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def run_case(binary, name):
    case = os.path.join(CASES, name)
    work = tempfile.mkdtemp(prefix='cairnlog-e2e-')
    try:
        shutil.rmtree(work)
        shutil.copytree(os.path.join(case, 'in'), work)
        for root, dirs, files in os.walk(work):
            for n in dirs + files:
                os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
        os.chmod(work, 0o755)
        suffixes = [''] + [str(i) for i in range(2, 10)]
        for suffix in suffixes:
            argfile = os.path.join(case, 'args' + suffix)
            if not os.path.exists(argfile):
                break
            cmd = ['faketime', '-f', FROZEN, binary] + args_of(argfile)
            # faketime's preload comes before a sanitizer runtime in a sanitizer build
            env = dict(os.environ, TZ='UTC', LC_ALL='C',
                       ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':verify_asan_link_order=0')
            p = subprocess.run(cmd, cwd=work, env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=120)
            want = open(os.path.join(case, 'stdout%s.txt' % suffix), 'rb').read()
            if p.stdout != want:
                i = first_diff(want, p.stdout)
                return 'console of args%s differs at byte %d: expected %s, got %s' % (
                    suffix, i, show(want, i), show(p.stdout, i))
            status = int(open(os.path.join(case, 'status%s' % suffix)).read())
            if p.returncode != status:
                return 'args%s: exit status %d, expected %d' % (suffix, p.returncode, status)
        want, got = tree(os.path.join(case, 'expected')), tree(work)
        for f in sorted(set(want) | set(got)):
            if f not in got:
                return 'missing file %s' % f
            if f not in want:
                return 'unexpected file %s' % f
            if want[f] != got[f]:
                i = first_diff(want[f], got[f])
                return 'file %s differs at byte %d: expected %s, got %s' % (
                    f, i, show(want[f], i), show(got[f], i))
        return None
    finally:
        for root, dirs, files in os.walk(work):
            for n in dirs:
                try:
                    os.chmod(os.path.join(root, n), 0o755)
                except OSError:
                    pass
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        sys.exit(2)
    if shutil.which('faketime') is None:
        print('faketime is missing (apt-get install faketime)')
        sys.exit(1)
    binary = os.path.realpath(sys.argv[1])
    names = sys.argv[2:] or sorted(n for n in os.listdir(CASES)
                                   if os.path.isdir(os.path.join(CASES, n)))
    passed = failed = 0
    for name in names:
        why = run_case(binary, name)
        if why is None:
            passed += 1
            print('ok   %s' % name)
        else:
            failed += 1
            print('FAIL %s: %s' % (name, why))
    print('%d passed, %d failed' % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
