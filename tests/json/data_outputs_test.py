#!/usr/bin/env python3
"""Runs the real binary with --json and --csv beside the text report and
checks that the structured outputs hold the text's figures: the document
validates against the installed schema, every row the text report prints
is parsed and compared, and the CSV files load to the same figures.
Then the ways these outputs fail, through the same binary.

usage: data_outputs_test.py CAIRNLOG LOGGEN SOURCE_DIR
"""
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema

BINARY, LOGGEN, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
SCHEMA = json.load(open(os.path.join(SOURCE, "doc", "cairnlog.schema.json")))
jsonschema.Draft202012Validator.check_schema(SCHEMA)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(folder, *args, stdin=subprocess.DEVNULL):
    return subprocess.run([BINARY, *args], cwd=folder, stdin=stdin, capture_output=True)


def load_document(path_or_bytes):
    raw = path_or_bytes if isinstance(path_or_bytes, bytes) else open(path_or_bytes, "rb").read()
    doc = json.loads(raw.decode("utf-8"))  # strict: the document must be valid UTF-8
    VALIDATOR.validate(doc)
    return doc


# ---------------------------------------------------------------------------
# The text report, parsed back into its rows.

def sections(text):
    """Maps each report title to the lines below its underline."""
    lines = text.split("\n")
    found, title, skip = {}, None, False
    for i, line in enumerate(lines):
        if skip:
            skip = False
        elif i + 1 < len(lines) and line.strip() and set(lines[i + 1].strip()) == {"="} \
                and len(lines[i + 1].strip()) == len(line.strip()):
            title = line.strip()
            found[title] = []
            skip = True
        elif title:
            found[title].append(line)
    return found


def table_rows(body):
    """The rows between a table's rule line and the next empty line, and the
    line after that empty line (the totals)."""
    i = next(k for k, line in enumerate(body) if line.startswith(" ===="))
    rows = []
    for line in body[i + 1:]:
        if not line.strip():
            break
        rows.append(line)
    rest = [line for line in body[i + 1 + len(rows):] if line.strip()]
    return rows, rest


def runtime_figures(body):
    figures = {}
    for line in body:
        m = re.match(r"^ *([^:]+(?: \[\w+\])?): (.*)$", line)
        if m:
            figures[m.group(1).strip()] = m.group(2)
    return figures


def compare_runtime(doc, body):
    f = runtime_figures(body)
    t = doc["totals"]
    check(f["Period"] == "%s to %s" % (doc["period"]["first"], doc["period"]["last"]), "period")
    check(f["Inbound compressed mail"] == "%d bytes  (%d bundles)" % (t["bundle_bytes"], t["bundles"]),
          "bundles")
    check(f["Inbound packets"] == "%d bytes  (%d packets)" % (t["packet_bytes"], t["packets"]), "packets")
    for label, key in [("Inbound echomail", "echo_in"), ("Outbound echomail [log]", "echo_sent"),
                       ("Duplicate echomail", "echo_dupes"), ("Inbound netmail", "netmail_in"),
                       ("Outbound netmail", "netmail_out"), ("Number of runs", "runs")]:
        check(int(f[label]) == t[key], "runtime " + label)
    if t["echo_sent_calc"]:
        check(int(f["Outbound echomail [calc]"]) == t["echo_sent_calc"], "calc outbound")
    else:
        check("Outbound echomail [calc]" not in f, "no calc line")
    check(sum(d["echo_in"] for d in doc["days"]) % 2**32 == t["echo_in"], "days sum to the total")
    check(len(doc["days"]) == doc["period"]["days"], "a row per day")


def compare_network(doc, body, outbound, top=None):
    rows, rest = table_rows(body)
    listed = [n for n in doc["nodes"] if n["listed"]]
    if top is not None and len(listed) > top:
        check(rows[-1] == "  (%d more not shown)" % (len(listed) - top), "network more line")
        rows, listed = rows[:-1], listed[:top]
    check(len(rows) == len(listed), "network row count %d %d" % (len(rows), len(listed)))
    for row, node in zip(rows, listed):
        words = row.split()
        expect = [node["address"], str(node["packet_bytes"]), str(node["echo_in"])]
        if outbound:
            expect.append(str(node["echo_sent"]))
        expect += [str(node["echo_dupes"]), str(node["netmail_in"]), "%.2f%%" % node["share_percent"]]
        check(words == expect, "network row %r / %r" % (words, expect))
    total = doc["nodes_total"]
    words = rest[0].split()
    expect = ["TOTALS:", str(total["packet_bytes"]), str(total["echo_in"])]
    if outbound:
        expect.append(str(total["echo_sent"]))
    expect += [str(total["echo_dupes"]), str(total["netmail_in"]), "100.00%"]
    check(words == expect, "network totals %r / %r" % (words, expect))


def compare_dupes(doc, body, top=None):
    blocks, current = [], None
    more = None
    for line in body:
        m = re.match(r"^  \((\d+) more not shown\)$", line)
        if m:
            more = int(m.group(1))
        elif "Period: " in line:
            continue
        elif line.startswith(" TOTAL:") or line.startswith(" No duplicates"):
            total_line = line
        elif line.startswith("             "):
            words = line.split()
            current[1].extend(zip(words[0::2], map(int, words[1::2])))
        elif line.strip() and not line.startswith("  "):
            # The address column is 12 wide with no space after a full one.
            address = max((n["address"] for n in doc["nodes"] if line[1:].startswith(n["address"])),
                          key=len, default=line.split()[0])
            words = line[1 + max(len(address), 12):].split()
            current = (address, list(zip(words[0::2], map(int, words[1::2]))))
            blocks.append(current)
    by_address = {n["address"]: [(d["area"], d["count"]) for d in n["dupes"]] for n in doc["nodes"]}
    with_dupes = [n for n in doc["nodes"] if n["dupes"]]
    check(len(blocks) + (more or 0) == len(with_dupes), "one block per address with duplicates")
    if top is not None:
        check(len(blocks) == min(top, len(with_dupes)), "dupe blocks within --top")
    for address, entries in blocks:
        check(by_address.get(address) == entries, "dupes of %s" % address)
    if doc["dupes_total"] == 0:
        check(total_line == " No duplicates found!", "no duplicates line")
    else:
        check(total_line.split() == ["TOTAL:", str(doc["dupes_total"])], "dupes total")
    check(doc["dupes_total"] == sum(c for n in doc["nodes"] for d in n["dupes"] for c in [d["count"]]),
          "dupes total is the sum of the lists")


def compare_traffic(doc, body, top=None):
    rows, rest = table_rows(body)
    listed = [a for a in doc["areas"] if not a["quiet"]]
    if top is not None and len(listed) > top:
        check(rows[-1] == "  (%d more not shown)" % (len(listed) - top), "traffic more line")
        rows, listed = rows[:-1], listed[:top]
    check(len(rows) == len(listed), "traffic row count %d %d" % (len(rows), len(listed)))
    for row, area in zip(rows, listed):
        # The row ends in a space and the two marker columns.
        words = row[:-3].split() + [row[-2:]]
        marks = ("!" if area["dupes"] else " ") + ("#" if area["total"] == 0 else " ")
        expect = [area["tag"], str(area["total"]), str(area["average"]), str(area["dupes"]),
                  str(area["max_day"]), str(area["min_day"]), "%.2f%%" % area["share_percent"],
                  marks]
        check(words == expect, "traffic row %r / %r" % (words, expect))
    total = doc["areas_total"]
    check(rest[0].split() == ["ALL", "AREAS", str(total["total"]), str(total["average"]),
                              str(total["dupes"]), "100.00%"], "traffic totals")


def compare_zero(doc, body):
    names = []
    started = False
    for line in body:
        if "areas had" in line or "EchoMail areas indicate" in line:
            started = True
            continue
        if started:
            names += line.split()
    check(names == doc["zero_traffic"], "zero traffic list %r / %r" % (names, doc["zero_traffic"]))
    check(names == [a["tag"] for a in doc["areas"] if a["quiet"]] or not doc["areas"],
          "zero traffic list is the quiet areas")


def compare_csv(doc, folder):
    def rows(name):
        with open(os.path.join(folder, name), newline="", encoding="utf-8") as f:
            return list(csv.DictReader(f))

    days = rows("days.csv")
    check(len(days) == len(doc["days"]), "days.csv rows")
    for r, d in zip(days, doc["days"]):
        check(all(str(d[k]) == v for k, v in r.items()), "days.csv %s" % r["day"])
    nodes = rows("nodes.csv")
    check(len(nodes) == len(doc["nodes"]), "nodes.csv rows")
    for r, n in zip(nodes, doc["nodes"]):
        same = all(("" if n[k] is None else str(n[k])) == r[k]
                   for k in r if k not in ("share_percent", "listed"))
        same = same and float(r["share_percent"]) == n["share_percent"]
        same = same and r["listed"] == ("true" if n["listed"] else "false")
        check(same, "nodes.csv %s" % r["address"])
    areas = rows("areas.csv")
    check(len(areas) == len(doc["areas"]), "areas.csv rows")
    for r, a in zip(areas, doc["areas"]):
        same = all(str(a[k]) == r[k] for k in ("tag", "total", "sent", "dupes", "average", "max_day", "min_day"))
        same = same and float(r["share_percent"]) == a["share_percent"]
        same = same and r["links"] == ("" if a["links"] is None else str(a["links"]))
        same = same and r["quiet"] == ("true" if a["quiet"] else "false")
        same = same and r["last_day"] == (a["last_day"] or "")
        check(same, "areas.csv %s" % r["tag"])
    dupes = [(r["address"], r["area"], int(r["count"])) for r in rows("dupes.csv")]
    expected = sorted((n["address"], d["area"], d["count"]) for n in doc["nodes"] for d in n["dupes"])
    check(sorted(dupes) == expected, "dupes.csv holds every address's duplicates")


def full_comparison(name, folder, args, outbound=False, top=None):
    print("==", name)
    result = run(folder, *args, "-oR.RPT", "--json", "out.json", "--csv", "csv")
    check(result.returncode == 0, name + ": status %d %r" % (result.returncode, result.stdout[-300:]))
    doc = load_document(os.path.join(folder, "out.json"))
    text = open(os.path.join(folder, "R.RPT"), encoding="latin-1").read()
    parts = sections(text)
    compare_runtime(doc, parts["Runtime Statistics"])
    compare_network(doc, parts["Inbound Distribution Statistics"], outbound, top)
    compare_dupes(doc, parts["Duplicate Statistics"], top)
    compare_traffic(doc, parts["EchoMail Traffic"], top)
    compare_zero(doc, parts["Zero Traffic Summary"])
    compare_csv(doc, os.path.join(folder, "csv"))
    return doc, result


def scratch_with(files):
    folder = tempfile.mkdtemp(prefix="cairnlog-data-")
    for name, source in files.items():
        shutil.copy(source, os.path.join(folder, name))
    return folder


examples = os.path.join(SOURCE, "examples")
example_files = {n: os.path.join(examples, n) for n in ("CAIRN.LOG", "AREAS.BBS")}

# The bundled examples, with the outbound column.
folder = scratch_with(example_files)
doc, _ = full_comparison("examples", folder, ["CAIRN.LOG", "-w"], outbound=True)
check(doc["system_address"] == "1:234/5" and doc["unknown_areas"] == [], "examples: general figures")

# A generated log longer than the daily columns, other sorts, a threshold.
gen = tempfile.mkdtemp(prefix="cairnlog-gen-")
subprocess.run([LOGGEN, "--seed=7", "--days=45", "--areas=300", "--addresses=60", "--runs-per-day=3",
                "--log=" + os.path.join(gen, "CAIRN.LOG"), "--areas-file=" + os.path.join(gen, "AREAS.BBS")],
               check=True, capture_output=True)
full_comparison("generated, -sD -nI -z2", gen, ["CAIRN.LOG", "-sD", "-nI", "-z2"])
full_comparison("generated, -sA -dC -nN", gen, ["CAIRN.LOG", "-sA", "-dC", "-nN"])

# --top: the text lists the first rows, the outputs hold all of them.
doc, _ = full_comparison("generated, --top 5", gen, ["CAIRN.LOG", "--top", "5"], top=5)
check(len([a for a in doc["areas"] if not a["quiet"]]) > 5, "--top leaves every row in the document")

# Selected reports fill their lists only; without -o no report file.
print("== -rn")
folder = scratch_with(example_files)
result = run(folder, "CAIRN.LOG", "-rn", "--json", "out.json")
doc = load_document(os.path.join(folder, "out.json"))
check(result.returncode == 0 and doc["nodes"] and not doc["days"] and not doc["areas"]
      and doc["zero_traffic"] == [] and doc["unknown_areas"] is None and doc["areas_total"] is None,
      "-rn fills nodes only")
check(not os.path.exists(os.path.join(folder, "CAIRNLOG.RPT")), "--json alone writes no report file")

# --json -: the document alone on standard output, the console on standard error.
print("== --json -")
result = run(folder, "CAIRN.LOG", "--json", "-")
doc = load_document(result.stdout)
check(result.returncode == 0 and b"reading log file" in result.stderr, "--json - console on stderr")

# Bytes above 127 and invalid UTF-8 in tags and addresses give a valid document.
print("== hostile bytes")
folder = scratch_with(example_files)
log = open(os.path.join(folder, "CAIRN.LOG"), "rb").read()
log = log.replace(b"WEATHER", b"WE\xe9TH\xc3\xa9R\xff").replace(b"1:234/12", b"1:234/1\x822")
open(os.path.join(folder, "CAIRN.LOG"), "wb").write(log)
result = run(folder, "CAIRN.LOG", "--json", "out.json", "--csv", "csv")
doc = load_document(os.path.join(folder, "out.json"))
tags = [a["tag"] for a in doc["areas"]]
check("WE\ufffdTH\u00e9R\ufffd" in tags, "invalid bytes become U+FFFD, valid UTF-8 stays: %r" % tags)
check(any(n["address"] == "1:234/1\ufffd2" for n in doc["nodes"]), "address with a high byte")
check(doc["unknown_areas"] == ["WE\ufffdTH\u00e9R\ufffd"] and "WEATHER" in doc["zero_traffic"],
      "an area the areas file does not name is unknown: %r" % doc["unknown_areas"])
open(os.path.join(folder, "csv", "areas.csv"), encoding="utf-8").read()  # strict UTF-8 too

# A day key with a byte that is not UTF-8: the period and the day hold U+FFFD.
folder = scratch_with(example_files)
log = open(os.path.join(folder, "CAIRN.LOG"), "rb").read().replace(b"B 01-18-1994", b"B 01-1\xff-1994", 1)
open(os.path.join(folder, "CAIRN.LOG"), "wb").write(log)
result = run(folder, "CAIRN.LOG", "--json", "out.json", "--csv", "csv")
check(result.returncode == 0, "day key with an invalid byte: status %d" % result.returncode)
if result.returncode == 0:
    doc = load_document(os.path.join(folder, "out.json"))
    check(doc["period"]["first"] == "01-1\ufffd-1994" and doc["days"][0]["day"] == "01-1\ufffd-1994",
          "the invalid byte of a day key becomes U+FFFD: %r" % doc["period"])
    open(os.path.join(folder, "csv", "days.csv"), encoding="utf-8").read()

# Failures: a clear line, status 1, logs kept under -k, an old file untouched.
print("== failures")
cases = [
    ("--json into a missing folder", ["--json", "nowhere/out.json"],
     "cairnlog: cannot write nowhere/out.json: No such file or directory\n"),
    ("--json on a full device", ["--json", "/dev/full"],
     "cairnlog: cannot write /dev/full: No space left on device\n"),
    ("--csv onto a file", ["--csv", "CAIRN.LOG.keep"],
     "cairnlog: cannot write CAIRN.LOG.keep: Not a directory\n"),
    ("--csv into a missing folder", ["--csv", "no/such/dir"],
     "cairnlog: cannot write no/such/dir: No such file or directory\n"),
]
for name, args, line in cases:
    folder = scratch_with(example_files)
    shutil.copy(os.path.join(folder, "CAIRN.LOG"), os.path.join(folder, "CAIRN.LOG.keep"))
    result = run(folder, "CAIRN.LOG", "-k", "-oR.RPT", *args)
    out = result.stdout.decode("latin-1")
    errors = result.stderr.decode("latin-1")
    check(result.returncode == 1, name + ": status %d" % result.returncode)
    check(errors == line, name + ": failure line in %r" % errors)
    # Nothing is published when an output cannot be made.
    check(not os.path.exists(os.path.join(folder, "R.RPT")), name + ": no report published")
    check("log files not deleted: output incomplete" in out and
          os.path.exists(os.path.join(folder, "CAIRN.LOG")), name + ": log kept")
    check(open(os.path.join(folder, "CAIRN.LOG.keep"), "rb").read() == open(example_files["CAIRN.LOG"], "rb").read(),
          name + ": other file untouched")

# All outputs written: -k deletes the log, and an existing document is replaced whole.
folder = scratch_with(example_files)
open(os.path.join(folder, "out.json"), "w").write("old")
result = run(folder, "CAIRN.LOG", "-k", "-oR.RPT", "--json", "out.json", "--csv", "csv")
check(result.returncode == 0 and not os.path.exists(os.path.join(folder, "CAIRN.LOG")), "-k after all outputs")
load_document(os.path.join(folder, "out.json"))
check(not [n for n in os.listdir(folder) if n.startswith(".")], "no temporary file left")

# Every output in one run: the report file and the messages are those of a
# run without the structured outputs, and -k deletes once all are written.
print("== -o -m --json --csv -k")
plain = scratch_with(example_files)
os.mkdir(os.path.join(plain, "MSGS"))
run(plain, "CAIRN.LOG", "-oR.RPT", "-mMSGS")
folder = scratch_with(example_files)
os.mkdir(os.path.join(folder, "MSGS"))
result = run(folder, "CAIRN.LOG", "-oR.RPT", "-mMSGS", "--json", "out.json", "--csv", "csv", "-k")
check(result.returncode == 0 and not os.path.exists(os.path.join(folder, "CAIRN.LOG")), "all outputs, -k")
same = lambda name: open(os.path.join(plain, name), "rb").read() == open(os.path.join(folder, name), "rb").read()
check(same("R.RPT"), "the report file is unchanged by the structured outputs")
parts = sorted(os.listdir(os.path.join(plain, "MSGS")))
check(parts == sorted(os.listdir(os.path.join(folder, "MSGS"))) and len(parts) > 1, "the same message parts")
check(all(open(os.path.join(plain, "MSGS", n), "rb").read()[190:] == open(os.path.join(folder, "MSGS", n), "rb").read()[190:]
          for n in parts), "message texts unchanged")
load_document(os.path.join(folder, "out.json"))

# A run that crosses midnight gives one time everywhere: the history block,
# the document and the page carry the time the run started.
if shutil.which("faketime"):
    print("== one time across midnight")
    folder = scratch_with(example_files)
    env = dict(os.environ, TZ="UTC",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    result = subprocess.run(["faketime", "-f", "@2026-12-21 23:59:59 x500", BINARY, "CAIRN.LOG",
                             "-lHIST.DAT", "-oR.RPT", "--json", "out.json", "--html", "page.html"],
                            cwd=folder, env=env, stdin=subprocess.DEVNULL, capture_output=True)
    history = open(os.path.join(folder, "HIST.DAT"), "rb").read().decode("latin-1")
    page = open(os.path.join(folder, "page.html"), encoding="utf-8").read()
    generated = load_document(os.path.join(folder, "out.json"))["generated"]
    check(result.returncode == 0 and "\n0,1,%s," % generated[:10] in history,
          "the history block gives the document's day: " + generated)
    check('generated <time datetime="%s"' % generated in page, "the page gives the document's time")
else:
    print("faketime is missing: the run across midnight is not tried")

# Refusals before the banner.
for args in (["--top", "0"], ["--top", "x"], ["--json="]):
    result = run(folder, "CAIRN.LOG", *args)
    check(result.returncode == 2 and result.stdout == b"", "refused: %r" % args)

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
