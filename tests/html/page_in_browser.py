#!/usr/bin/env python3
"""The statistics page of real runs, read the ways its readers read it.

    page_in_browser.py BINARY LOGGEN SOURCE_DIR

For the bundled examples, a generated year and a log with markup in its
tags, the binary writes the page with --html and the document with --json; then
  - tidy and the html5lib parser in strict mode find no error in it, and
    the colours of both schemes pass WCAG AA contrast;
  - its figures (key figures, the daily table, the traffic, network and
    duplicate tables, the zero traffic and unknown area lists) are those of
    the JSON document of the same run;
  - headless Chromium loads it with no console message and no network
    request, and screenshots 390 and 1280 pixels wide show the charts
    (pixels of the chart colours, many colours in all) with no horizontal
    scrolling at 390.
The browser checks are left out, with a note, when chromium is missing;
the whole test is skipped (status 77) when neither tidy nor html5lib is
there either.
"""
import base64
import hashlib
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

try:
    import html5lib
except ImportError:
    # Debian's module lives with Debian's interpreter.
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    html5lib = None

BINARY, LOGGEN, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
CHROMIUM = shutil.which("chromium")
TIDY = shutil.which("tidy")
NS = "{http://www.w3.org/1999/xhtml}"
INBOUND_RGB = (0x1F, 0x5F, 0xA8)  # the light scheme's inbound colour
failures = []


def fail(case, message):
    failures.append(f"{case}: {message}")


def run_cairnlog(folder, args):
    r = subprocess.run([BINARY] + args, cwd=folder, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, env=dict(os.environ, TZ="UTC"))
    if r.returncode != 0:
        raise SystemExit(f"cairnlog {' '.join(args)} ended with {r.returncode}:\n"
                         + r.stdout.decode("latin-1"))


# --- the page's figures against the JSON document ---------------------------

def text_of(element):
    # Counts are grouped by narrow no-break spaces on the page.
    return "".join(element.itertext()).replace("\u202f", "").strip()


def sections(document):
    return {sec.get("aria-labelledby", "")[:-2]: sec for sec in document.iter(NS + "section")}


def table_rows(section, which=-1):
    """The body rows of one of the section's tables, by default its last."""
    tables = list(section.iter(NS + "table"))
    if not tables:
        return []
    return [[text_of(c) for c in row] for row in tables[which].find(NS + "tbody").iter(NS + "tr")]


def percent(value):
    return "%.2f%%" % value


def share(part, total):
    """A share as the program holds it: in single precision."""
    return struct.unpack("f", struct.pack("f", 100.0 * part / total))[0] if total else 0.0


def compare_with_json(case, document, doc, outbound=False):
    found = sections(document)
    expect = {}
    t = doc["totals"]
    figures = {}
    for item in found["figures"].iter(NS + "li"):
        spans = {sp.get("class"): text_of(sp) for sp in item.iter(NS + "span")}
        figures[spans["label"]] = (spans["value"], spans.get("note", ""))
    expect["figures"] = {
        "Inbound echomail": (str(t["echo_in"]), ""),
        "Duplicates": (str(t["echo_dupes"]),
                       percent(share(t["echo_dupes"], t["echo_in"] + t["echo_dupes"]))
                       + " of arrivals"),
        "Outbound echomail": (str(t["echo_sent"]), ""),
        "Inbound packets": (str(t["packets"]), f"{t['packet_bytes']} bytes"),
        "Bundles": (str(t["bundles"]), f"{t['bundle_bytes']} bytes"),
        "Netmail in": (str(t["netmail_in"]), ""),
        "Netmail out": (str(t["netmail_out"]), ""),
        "Runs": (str(t["runs"]), figures.get("Runs", ("", ""))[1]),
        "Days": (str(doc["period"]["days"]), ""),
    }
    got = {"figures": figures}
    expect["daily"] = [[d["day"], str(d["echo_in"]), str(d["echo_dupes"])] for d in doc["days"]]
    got["daily"] = table_rows(found["daily"])
    expect["traffic"] = [[a["tag"], str(a["total"]), str(a["average"]), str(a["dupes"]),
                          str(a["max_day"]), str(a["min_day"]), percent(a["share_percent"])]
                         for a in doc["areas"] if not a["quiet"]]
    got["traffic"] = [row[:7] for row in table_rows(found["traffic"])]
    all_bytes = doc["nodes_total"]["packet_bytes"]
    expect["network"] = [[n["address"], str(n["packet_bytes"]), str(n["echo_in"])]
                         + ([str(n["echo_sent"])] if outbound else [])
                         + [str(n["echo_dupes"]), str(n["netmail_in"]),
                            percent(n["share_percent"]),
                            percent(share(n["packet_bytes"], all_bytes))]
                         for n in doc["nodes"] if n["listed"]]
    got["network"] = table_rows(found["network"])
    expect["dupes by address"] = sorted(
        [n["address"], str(len(n["dupes"])), str(sum(d["count"] for d in n["dupes"]))]
        for n in doc["nodes"] if n["dupes"])
    got["dupes by address"] = sorted(table_rows(found["dupes"], 0))
    # The pairs: every one, or the largest when there are more than the page
    # lists (which of equal counts is the page's choice).
    pairs = sorted(([n["address"], d["area"], str(d["count"])]
                    for n in doc["nodes"] for d in n["dupes"]), key=lambda p: -int(p[2]))
    shown = table_rows(found["dupes"])
    if len(shown) < len(pairs):
        expect["largest dupes"] = [p[2] for p in pairs[:len(shown)]]
        got["largest dupes"] = [p[2] for p in shown]
        expect["dupes"] = []
        every = {tuple(p) for p in pairs}
        got["dupes"] = [p for p in shown if tuple(p) not in every]
    else:
        expect["dupes"] = sorted(pairs)
        got["dupes"] = sorted(shown)
    expect["zero"] = doc["zero_traffic"]
    got["zero"] = [text_of(li) for li in found["zero"].iter(NS + "li")]
    if doc["unknown_areas"] is not None:
        expect["unknown"] = doc["unknown_areas"]
        got["unknown"] = [text_of(li) for li in found["unknown"].iter(NS + "li")]
    for name in expect:
        if got.get(name) != expect[name]:
            fail(case, f"{name} differs from the JSON document:\n  page {got.get(name)}"
                       f"\n  JSON {expect[name]}")
    if not expect["traffic"] or not expect["network"] or not expect["daily"]:
        fail(case, "the JSON document has no rows to compare")


# --- validators -------------------------------------------------------------

def validate(case, path):
    if TIDY:
        r = subprocess.run([TIDY, "-q", "-e", path], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        if r.returncode > 1:  # 1: warnings only
            fail(case, "tidy finds errors:\n" + r.stdout.decode())
    if html5lib:
        parser = html5lib.HTMLParser(strict=True)
        try:
            parser.parse(open(path, "rb").read())
        except Exception as e:  # html5lib raises ParseError at the first error
            fail(case, f"html5lib (strict): {e}")


def check_script_policy(case, page):
    """The policy's script hash is that of the page's one script."""
    scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
    policy = re.search(r"script-src '(sha256-[^']+)'", page)
    if len(scripts) != 1 or not policy:
        fail(case, f"{len(scripts)} scripts, policy {policy}")
        return
    digest = "sha256-" + base64.b64encode(hashlib.sha256(scripts[0].encode()).digest()).decode()
    if digest != policy.group(1):
        fail(case, f"the script's hash is {digest}, the policy allows {policy.group(1)}")


def luminance(colour):
    if len(colour) == 4:  # #rgb
        colour = "#" + "".join(c * 2 for c in colour[1:])
    channels = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    r, g, b = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def check_contrast(case, page):
    """Both colour schemes pass WCAG AA: 4.5:1 for text, 3:1 for chart marks."""
    schemes = re.findall(r":root\{([^}]*)\}", page)[:2]
    if len(schemes) != 2:
        fail(case, f"{len(schemes)} colour schemes in the style sheet")
    for scheme in schemes:
        colours = dict(re.findall(r"--([\w-]+):(#[0-9a-fA-F]{6}|#[0-9a-fA-F]{3})\b", scheme))
        pairs = [(text, ground, 4.5) for text in ("fg", "muted", "accent")
                 for ground in ("bg", "panel", "stripe")]
        pairs += [(mark, "bg", 3.0) for mark in ("in", "dupe")]
        for text, ground, least in pairs:
            high, low = sorted((luminance(colours[text]), luminance(colours[ground])), reverse=True)
            ratio = (high + 0.05) / (low + 0.05)
            if ratio < least:
                fail(case, f"--{text} on --{ground}: contrast {ratio:.2f}, at least {least}")


# --- the browser ------------------------------------------------------------

def chromium(args, folder):
    profile = os.path.join(folder, "profile")
    base = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
            "--no-first-run", "--disable-extensions", "--disable-background-networking",
            "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0"]
    r = subprocess.run(base + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def page_requests(netlog):
    """URLs the page asked for (the browser's own requests have no file:// key)."""
    with open(netlog) as f:
        events = json.load(f)["events"]
    urls = set()
    for e in events:
        p = e.get("params", {})
        if "url" in p and "file://" in str(p.get("network_isolation_key", "")):
            urls.add(p["url"])
    return urls


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), header
    step = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            upleft = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        previous = line
    return width, height, rows


def browse(case, folder, page_path):
    url = "file://" + page_path
    netlog = os.path.join(folder, "net.json")
    dom, log = chromium(["--log-net-log=" + netlog, "--dump-dom", url], folder)
    console = [l for l in log.splitlines() if ":CONSOLE" in l]
    if console:
        fail(case, "console messages:\n" + "\n".join(console))
    requests = page_requests(netlog) - {url}
    if requests:
        fail(case, f"network requests: {sorted(requests)}")

    # The width of the document in a frame 390 pixels wide (the browser's
    # window is never narrower than 500), measured by the frame's parent.
    probe = os.path.join(folder, "probe.html")
    text = open(page_path, encoding="utf-8").read()
    # Every section laid out, also those the page leaves for when they scroll
    # into view.
    text = text.replace("</style>", "main>section{content-visibility:visible!important}</style>")
    quoted = text.replace("&", "&amp;").replace('"', "&quot;")
    open(probe, "w", encoding="utf-8").write(
        '<!DOCTYPE html><html lang="en"><head><title>probe</title></head><body>'
        '<iframe id="f" width="390" height="900" srcdoc="' + quoted + '"></iframe><script>'
        'window.addEventListener("load", function () {'
        ' var page = document.getElementById("f").contentDocument;'
        ' document.body.setAttribute("data-width", page.documentElement.scrollWidth);'
        # Two clicks on the traffic table's Total heading: busiest area first.
        ' var table = page.getElementById("traffic-h").parentNode.querySelector("table");'
        ' var button = table.tHead.rows[0].cells[1].querySelector("button");'
        ' if (button) { button.click(); button.click(); }'
        ' document.body.setAttribute("data-first", table.tBodies[0].rows[0].cells[0].textContent);'
        ' });'
        '</script></body></html>')
    probed, _ = chromium(["--virtual-time-budget=3000", "--dump-dom", "file://" + probe], folder)
    width = re.search(r'data-width="(\d+)"', probed)
    if not width or int(width.group(1)) > 390:
        fail(case, f"the page is {width and width.group(1)} pixels wide at 390")
    first = re.search(r'data-first="([^"]*)"', probed)
    sorted_first = html.unescape(first.group(1)) if first else None

    for size in (390, 1280):
        shot = os.path.join(folder, f"shot-{size}.png")
        chromium([f"--window-size={size},1400", "--screenshot=" + shot, url], folder)
        if not os.path.exists(shot):
            fail(case, f"no screenshot at {size}")
            continue
        w, h, rows = png_pixels(shot)
        colours = {px for row in rows[::4] for px in row[::4]}
        inbound = sum(1 for row in rows for px in row
                      if all(abs(a - b) <= 8 for a, b in zip(px, INBOUND_RGB)))
        if w != size or len(colours) < 20 or inbound < 500:
            fail(case, f"screenshot at {size}: {w} wide, {len(colours)} colours, "
                       f"{inbound} pixels of the inbound colour")
    return (html5lib.parse(dom) if html5lib else None), sorted_first


def check_case(case, folder, args):
    """Writes the page and the JSON document; validates and loads the page."""
    run_cairnlog(folder, args + ["--json", "doc.json", "--html", "page.html"])
    page_path = os.path.join(folder, "page.html")
    page = open(page_path, encoding="utf-8").read()
    validate(case, page_path)
    check_script_policy(case, page)
    check_contrast(case, page)
    document, sorted_first = None, None
    if CHROMIUM:
        document, sorted_first = browse(case, folder, page_path)
    elif html5lib:
        document = html5lib.parse(page)
    with open(os.path.join(folder, "doc.json"), encoding="utf-8") as f:
        doc = json.load(f)
    if document is not None:
        compare_with_json(case, document, doc, "-w" in args)
    listed = [a for a in doc["areas"] if not a["quiet"]]
    if CHROMIUM and listed:
        busiest = max(listed, key=lambda a: a["total"])  # the first of the busiest
        if sorted_first != busiest["tag"]:
            fail(case, f"sorted by total, the traffic table begins with {sorted_first!r}, "
                       f"not {busiest['tag']!r}")
    return document


def main():
    if not CHROMIUM and not TIDY and not html5lib:
        print("neither chromium, tidy nor html5lib is installed")
        return 77
    if not CHROMIUM:
        print("note: chromium is not installed; the browser checks are left out")
    scratch = tempfile.mkdtemp(prefix="cairnlog-page-")
    try:
        # The bundled examples.
        folder = os.path.join(scratch, "examples")
        shutil.copytree(os.path.join(SOURCE, "examples"), folder)
        check_case("examples", folder, ["-w"])

        # A generated year.
        folder = os.path.join(scratch, "year")
        os.mkdir(folder)
        subprocess.run([LOGGEN, "--days=365", "--areas=300", "--addresses=60", "--size=8M",
                        "--log=" + os.path.join(folder, "CAIRN.LOG"),
                        "--areas-file=" + os.path.join(folder, "AREAS.BBS")], check=True)
        check_case("year", folder, [])

        # Markup and broken UTF-8 in tags and addresses.
        folder = os.path.join(scratch, "hostile")
        os.mkdir(folder)
        with open(os.path.join(folder, "CAIRN.LOG"), "wb") as f:
            f.write(b"B 01-17-1994 21:30:05 begin\r\n"
                    b"@ 01ab23cd.PKT S=10240b D=1:234/5 O=<img/src=x>\r\n"
                    b"+ EchoMail: <script>alert(1)</script> 3 (Dupes=1)\r\n"
                    b"+ EchoMail: <b\xffold>&amp; 2\r\n"
                    b"E 01-17-1994 21:34:12 end (247 sec)\r\n")
        # An areas file without the log's areas: both are unknown areas.
        with open(os.path.join(folder, "AREAS.BBS"), "wb") as f:
            f.write(b"system\r\nP QUIET_AREA 1:2/3\r\n")
        document = check_case("hostile", folder, [])
        if document is not None:
            scripts = list(document.iter(NS + "script"))
            images = list(document.iter(NS + "img")) + list(document.iter(NS + "b"))
            if len(scripts) != 1 or images:
                fail("hostile", f"{len(scripts)} scripts and {len(images)} injected elements")
            tags = [row[0] for row in table_rows(sections(document)["traffic"])]
            if tags != ["<B\ufffdOLD>&AMP;", "<SCRIPT>ALERT(1)</SCRIPT>"]:
                fail("hostile", f"tags shown as {tags}")
            unknown = [text_of(li) for li in sections(document)["unknown"].iter(NS + "li")]
            if sorted(unknown) != sorted(tags):
                fail("hostile", f"unknown areas shown as {unknown}")
            addresses = [row[0] for row in table_rows(sections(document)["network"])]
            if "<img/src=x>" not in addresses:
                fail("hostile", f"addresses shown as {addresses}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
