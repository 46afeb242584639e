#!/usr/bin/env bash
# Measures the statistics page of a big year: its size, and how long
# headless Chromium takes to render it.
#
#   tools/page_benchmark.sh [BINARY]        (default build/cairnlog)
#
# Writes a log of 365 days, 4000 areas and 1000 addresses (200 MB) with its
# AREAS.BBS once, using cairnlog_loggen from the binary's build folder, into
# SCRATCH (default /tmp/cairnlog-page-bench), runs the binary with --html on
# it and prints
#   - the page's size in bytes;
#   - the time from the start of the navigation to the first paint with
#     content (the top of the page on the screen);
#   - the render time: from the start of the navigation until the document
#     is parsed, styled and laid out (a copy of the page that forces the
#     layout at its end and reads performance.now()), the median of RUNS;
#   - the same for a bare table of as many rows with plain cells, a
#     yardstick of how fast the machine and browser are at the moment;
#   - the processor time of all browser processes loading the page, beside
#     that for an empty page (the wall time above also holds the renderer's
#     waits between slices of parsing);
#   - the wall time of a whole headless screenshot of it (browser start
#     included) beside that of an empty page.
# Environment: CAIRNLOG_PAGE_BENCH_DIR, CAIRNLOG_PAGE_BENCH_RUNS (default 5).
set -euo pipefail

binary=$(realpath "${1:-build/cairnlog}")
loggen=$(dirname "$binary")/cairnlog_loggen
scratch=${CAIRNLOG_PAGE_BENCH_DIR:-/tmp/cairnlog-page-bench}
runs=${CAIRNLOG_PAGE_BENCH_RUNS:-5}
command -v chromium >/dev/null || { echo "page_benchmark: chromium is not installed" >&2; exit 2; }
[[ -x $loggen ]] || { echo "page_benchmark: no generator at $loggen" >&2; exit 2; }

mkdir -p "$scratch"
cd "$scratch"
if [[ ! -f CAIRN.LOG ]]; then
  "$loggen" --days=365 --areas=4000 --addresses=1000 --size=200M \
    --log=CAIRN.LOG --areas-file=AREAS.BBS
fi
rm -f page.html
"$binary" CAIRN.LOG --html page.html -oCAIRNLOG.RPT >/dev/null

browser=(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run
         --disable-extensions --disable-background-networking --user-data-dir="$scratch/profile"
         --window-size=1280,1400)

# The probe: the page without its script policy, closed by a script that
# lays the document out and writes the time into it.
# A second copy notes the time of the first paint with content: when the
# top of the page (heading, key figures, charts) is on the screen.
sed -e 's|<meta http-equiv="Content-Security-Policy"[^>]*>||' \
    -e 's|</body>|<script>document.body.offsetHeight; document.documentElement.setAttribute("data-ms", performance.now().toFixed(0));</script></body>|' \
    page.html > probe.html
sed -e 's|<meta http-equiv="Content-Security-Policy"[^>]*>||' \
    -e 's|<head>|<head><script>new PerformanceObserver(function (list) { list.getEntries().forEach(function (e) { if (e.name === "first-contentful-paint") document.documentElement.setAttribute("data-ms", e.startTime.toFixed(0)); }); }).observe({type: "paint", buffered: true});</script>|' \
    page.html > paint.html
# The yardstick: a bare table of as many rows, eight plain cells each, which
# tells how fast this machine and browser are at the moment.
probe_end='<script>document.body.offsetHeight; document.documentElement.setAttribute("data-ms", performance.now().toFixed(0));</script>'
rows=$(grep -c '<tr>' page.html)
{
  printf '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>rows</title></head><body><table>\n'
  for ((i = 0; i < rows; i++)); do
    printf '<tr><td>AREA%d</td><td>1</td><td>2</td><td>3</td><td>4</td><td>5</td><td>6</td><td>7</td></tr>\n' "$i"
  done
  printf '</table>%s</body></html>\n' "$probe_end"
} > yardstick.html

printf '<!DOCTYPE html><html lang="en"><title>empty</title></html>\n' > empty.html

# Median of RUNS loads of a probe, in milliseconds.
render_ms() {
  local times=() ms i
  for ((i = 0; i < runs; i++)); do
    ms=$("${browser[@]}" --dump-dom "file://$scratch/$1" 2>/dev/null |
         grep -o 'data-ms="[0-9]*"' | grep -o '[0-9]*')
    times+=("$ms")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
median=$(render_ms probe.html)
painted=$(render_ms paint.html)
yardstick=$(render_ms yardstick.html)

shot() {
  local start end
  start=$(date +%s.%N)
  "${browser[@]}" --screenshot="$scratch/shot.png" "file://$scratch/$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l | xargs printf '%.2f'
}

# Processor time of the whole browser (every process) loading a page, in
# seconds: the work, apart from the time the renderer spends waiting between
# the slices of parsing that the wall clock includes.
cpu_seconds() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys
before = resource.getrusage(resource.RUSAGE_CHILDREN)
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
after = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.2f" % (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime))
PY
}
cpu_page=$(cpu_seconds "${browser[@]}" --dump-dom "file://$scratch/page.html")
cpu_empty=$(cpu_seconds "${browser[@]}" --dump-dom "file://$scratch/empty.html")

echo "page:           $(stat -c %s page.html) bytes ($rows table rows)"
echo "first paint:    ${painted} ms to the first paint with content (median of $runs)"
echo "render:         ${median} ms to the whole document parsed, styled and laid out (median of $runs)"
echo "yardstick:      ${yardstick} ms for a bare table of $rows rows ($(stat -c %s yardstick.html) bytes)"
echo "processor time: $cpu_page s for loading the page, $cpu_empty s for an empty page (all browser processes)"
echo "load average:   $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo "screenshot:     $(shot page.html) s wall, against $(shot empty.html) s for an empty page"
