#!/usr/bin/env python3
"""The ready-made nightly job of packaging/scheduling, through the real
binary:

1. the cron.d line runs the same command, in the same folder, as the
   systemd service;
2. that command, run in a scratch copy of the folders it names, succeeds and
   writes nothing outside the service's ReadWritePaths;
3. systemd-analyze verify accepts the service and the timer (where it is
   installed);
4. with the logrotate snippet (where logrotate is installed), logs rotated
   and compressed between nights are still found by the job's pattern and
   every line is counted once.

usage: scheduling_test.py CAIRNLOG SOURCE_DIR
"""
import configparser
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

BINARY, SOURCE = (os.path.abspath(a) for a in sys.argv[1:3])
UNITS = os.path.join(SOURCE, "packaging", "scheduling")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def read_unit(name):
    unit = configparser.ConfigParser(strict=False, interpolation=None,
                                     comment_prefixes=("#", ";"), delimiters=("=",))
    unit.optionxform = str
    unit.read(os.path.join(UNITS, name))
    return unit


service = read_unit("cairnlog.service")["Service"]
exec_start = shlex.split(service["ExecStart"])
working = service["WorkingDirectory"]
writable = service["ReadWritePaths"].split()

# 1. The cron.d line: "cd FOLDER && umask 002 && cairnlog ARGS".
cron = [line for line in open(os.path.join(UNITS, "cairnlog.cron"))
        if line.strip() and not line.startswith("#") and "=" not in line.split()[0]]
check(len(cron) == 1, "cron.d file holds one job: %r" % cron)
fields = cron[0].split(None, 6)
check(fields[:6] == ["5", "0", "*", "*", "*", service["User"]],
      "cron.d job runs just after midnight as the service's user: %r" % fields[:6])
command = fields[6].strip().split(" && ")
check(command[0] == "cd " + working, "cron.d job runs in the service's folder: %r" % command[0])
check(command[1].startswith("umask ") and
      int(command[1].split()[1], 8) == int(service["UMask"], 8), "cron.d job has the service's umask")
check(["/usr/bin/" + shlex.split(command[2])[0]] + shlex.split(command[2])[1:] == exec_start,
      "cron.d job and service run the same command:\n  %s\n  %s" % (command[2], exec_start))


# Every file the command names lies in a folder the service may write.
for arg in exec_start[1:]:
    path = arg[2:] if arg.startswith("-") and not arg.startswith("--") else arg
    if path.startswith("/"):
        check(any(path.startswith(folder + "/") for folder in writable),
              "%s is in no folder of ReadWritePaths" % path)

# 2. The command in a scratch tree: every absolute path of the unit lives
# under the tree instead.
FOLDERS = re.compile("(%s)(?=/|$)" % "|".join(
    re.escape(f) for f in sorted(set(writable + [working]), key=len, reverse=True)), re.M)


def mapped(tree, text):
    return FOLDERS.sub(lambda m: tree + m.group(0), text)


def job_args(tree, keep_logs=False):
    args = [mapped(tree, a) for a in exec_start[1:]]
    return [a for a in args if not (keep_logs and a == "-k")]


def files_under(tree):
    found = {}
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            found[path] = open(path, "rb").read()
    return found


# Short, so that the -m and -o paths keep within their lengths.
scratch = tempfile.mkdtemp(prefix="cl-sched-", dir="/tmp")
try:
    tree = os.path.join(scratch, "tree")
    for folder in writable + [working]:
        os.makedirs(tree + folder, exist_ok=True)
    for name in ("CAIRN.LOG", "AREAS.BBS"):
        shutil.copy(os.path.join(SOURCE, "examples", name), tree + working)
    before = files_under(tree)
    run = subprocess.run([BINARY] + job_args(tree), cwd=tree + working,
                         capture_output=True, stdin=subprocess.DEVNULL)
    check(run.returncode == 0 and run.stdout == b"" and run.stderr == b"",
          "the nightly job succeeds quietly: %d %r" % (run.returncode, run.stderr[-400:]))
    after = files_under(tree)
    changed = [p for p in set(before) | set(after) if before.get(p) != after.get(p)]
    for path in changed:
        check(any(path.startswith(tree + folder + "/") for folder in writable),
              "%s written outside ReadWritePaths" % path[len(tree):])
    check(not os.path.exists(tree + working + "/CAIRN.LOG"), "-k deleted the counted log")
    written = sorted(os.path.dirname(p)[len(tree):] for p in changed)
    for folder in writable:
        check(folder in written, "nothing written in %s: is it needed?" % folder)

    # 3. systemd-analyze verify, in a root holding the program where the
    # unit names it and the system's own units.
    analyze = shutil.which("systemd-analyze")
    system_units = next((d for d in ("/usr/lib/systemd/system", "/lib/systemd/system")
                         if os.path.isdir(d)), None)
    if not analyze or not system_units:
        print("SKIP: systemd-analyze is not installed: the units are not verified")
    else:
        root = os.path.join(scratch, "root")
        os.makedirs(root + "/usr/bin")
        shutil.copy(BINARY, root + exec_start[0])
        shutil.copytree(system_units, root + "/usr/lib/systemd/system", symlinks=True)
        # Where the timer finds the service it starts, as once installed.
        os.makedirs(root + "/etc/systemd/system")
        units = []
        for unit in ("cairnlog.service", "cairnlog.timer"):
            units.append(root + "/etc/systemd/system/" + unit)
            shutil.copy(os.path.join(UNITS, unit), units[-1])
        # The manual page the units name, where man looks for it.
        pages = os.path.join(scratch, "man")
        os.makedirs(pages + "/man1")
        shutil.copy(os.path.join(SOURCE, "doc", "cairnlog.1"), pages + "/man1")
        # Without man, the pages named by Documentation= cannot be looked for.
        man = [] if shutil.which("man") else ["--man=no"]
        if man:
            print("man is not installed: the units' manual pages are not looked for")
        verify = subprocess.run([analyze, "verify", "--root=" + root] + man + units,
                                capture_output=True, text=True,
                                env=dict(os.environ, MANPATH=pages))
        said = verify.stdout + verify.stderr
        check(verify.returncode == 0 and said == "",
              "systemd-analyze verify: %d %s" % (verify.returncode, said))
        if verify.returncode == 0 and said == "":
            print("systemd-analyze verify accepts cairnlog.service and cairnlog.timer")

    # 4. Nights with logrotate between them, the job without -k as the
    # snippet says. The clock of each rotation is set, so each rotation
    # names its log by another day.
    logrotate = shutil.which("logrotate") or shutil.which("/usr/sbin/logrotate")
    faketime = shutil.which("faketime")
    if not logrotate or not faketime:
        print("SKIP: logrotate or faketime is not installed: the rotation is not tried")
    else:
        tree = os.path.join(scratch, "rotated")
        for folder in writable + [working]:
            os.makedirs(tree + folder, exist_ok=True)
        shutil.copy(os.path.join(SOURCE, "examples", "AREAS.BBS"), tree + working)
        snippet = open(os.path.join(UNITS, "cairnlog.logrotate")).read()
        # The scratch tree is the caller's: no other user to switch to.
        snippet = "\n".join(l for l in snippet.split("\n") if l.strip().split(" ")[0] != "su")
        config = os.path.join(scratch, "logrotate.conf")
        open(config, "w").write(mapped(tree, snippet))
        log = tree + working + "/CAIRN.LOG"

        def day(n, messages):
            return ("B 01-%02d-1994 21:30:05 begin\r\n+ EchoMail: STATS %d\r\n"
                    "E 01-%02d-1994 21:34:12 end (5 sec)\r\n" % (n, messages, n))

        def append(text):
            with open(log, "a", newline="") as f:
                f.write(text)

        def night():
            r = subprocess.run([BINARY] + job_args(tree, keep_logs=True), cwd=tree + working,
                               capture_output=True, stdin=subprocess.DEVNULL)
            check(r.returncode == 0, "a night with rotated logs: %r" % r.stderr[-400:])

        def rotate(date):
            r = subprocess.run([faketime, date, logrotate, "-f", "-s",
                                os.path.join(scratch, "logrotate.state"), config],
                               capture_output=True, text=True)
            check(r.returncode == 0, "logrotate: %s" % r.stderr)

        append(day(1, 1))
        night()
        append(day(2, 2))            # after the job, before the rotation
        rotate("2026-01-02 06:25:00")
        append(day(3, 4))            # the processor's next log
        night()
        append(day(4, 8))
        rotate("2026-01-03 06:25:00")  # compresses the first rotated log
        append(day(5, 16))
        night()
        names = sorted(os.listdir(tree + working))
        check("CAIRN.LOG-20260102.gz" in names and "CAIRN.LOG-20260103" in names,
              "rotated names: %r" % names)
        history = mapped(tree, "/var/lib/cairnlog/CAIRNLOG.DAT")
        report = subprocess.run([BINARY, "-i" + history, "-rt", "-o-"], cwd=scratch,
                                capture_output=True, text=True)
        rows = [l.split() for l in report.stdout.split("\n") if l.startswith(" STATS ")]
        check(rows and rows[0][1] == "31", "every line counted once (1+2+4+8+16): %r" % rows)
        print("logrotate: rotated and compressed logs found and counted once")
finally:
    shutil.rmtree(scratch, ignore_errors=True)

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
