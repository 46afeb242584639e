#!/usr/bin/env bash
# Makes the README's picture of the statistics page: the bundled examples
# rendered with --html and photographed by headless Chromium.
#
#   tools/page_screenshot.sh [BINARY] [PNG]
#
# BINARY defaults to build/cairnlog, PNG to doc/cairnlog-page.png. The run
# happens in a scratch copy of examples/ with the clock frozen by faketime
# (when it is installed), so the page and the picture change only when the
# program does. Environment: CAIRNLOG_SHOT_WIDTH and CAIRNLOG_SHOT_HEIGHT
# (pixels, default 1280 by 1400), CAIRNLOG_SHOT_SCHEME (light or dark).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=$(realpath "${1:-build/cairnlog}")
png=$(realpath -m "${2:-doc/cairnlog-page.png}")
width=${CAIRNLOG_SHOT_WIDTH:-1280}
height=${CAIRNLOG_SHOT_HEIGHT:-1400}
scheme=${CAIRNLOG_SHOT_SCHEME:-light}
command -v chromium >/dev/null || { echo "page_screenshot: chromium is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/CAIRN.LOG examples/AREAS.BBS "$scratch/"
frozen=()
command -v faketime >/dev/null && frozen=(faketime -f '1994-01-24 06:00:00')
(cd "$scratch" && TZ=UTC "${frozen[@]}" "$binary" --html page.html -w \
   -t "Example system, one week of January 1994" >/dev/null)

chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --disable-extensions --disable-background-networking --user-data-dir="$scratch/profile" \
  --force-device-scale-factor=1 --blink-settings=preferredColorScheme=$([[ $scheme == dark ]] && echo 0 || echo 1) \
  --window-size="$width,$height" --screenshot="$png" "file://$scratch/page.html" >/dev/null 2>&1
[[ -s $png ]] || { echo "page_screenshot: chromium made no picture" >&2; exit 1; }
echo "page_screenshot: $png ($width x $height, $scheme)"
