#!/usr/bin/env bash
# Makes the README's picture of the statistics page over a generated year
# with --trends: the months' chart in place of the days', the months table,
# and the hours of the day and days of the week, photographed by headless
# Chromium.
#
#   tools/trends_screenshot.sh [BINARY] [LOGGEN] [PNG]
#
# BINARY defaults to build/cairnlog, LOGGEN to build/cairnlog_loggen, PNG to
# doc/cairnlog-trends.png. The clock is frozen by faketime when it is
# installed, so the picture changes only when the program does.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=$(realpath "${1:-build/cairnlog}")
loggen=$(realpath "${2:-build/cairnlog_loggen}")
png=$(realpath -m "${3:-doc/cairnlog-trends.png}")
command -v chromium >/dev/null || { echo "trends_screenshot: chromium is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$loggen" --days=365 --size=4M --log="$scratch/CAIRN.LOG" --areas-file="$scratch/AREAS.BBS" >/dev/null
frozen=()
command -v faketime >/dev/null && frozen=(faketime -f '1995-01-01 06:30:00')
(cd "$scratch" && TZ=UTC "${frozen[@]}" "$binary" CAIRN.LOG --trends --html page.html -rr \
   -oTRENDS.RPT -t "A generated year" >/dev/null)

chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --disable-extensions --disable-background-networking --user-data-dir="$scratch/profile" \
  --force-device-scale-factor=1 --blink-settings=preferredColorScheme=1 \
  --window-size=1280,2000 --screenshot="$png" "file://$scratch/page.html" >/dev/null 2>&1
[[ -s $png ]] || { echo "trends_screenshot: chromium made no picture" >&2; exit 1; }
echo "trends_screenshot: $png"
