#!/usr/bin/env bash
# The nightly job under what a cron job meets, each trial followed by one
# undisturbed run, and checked after that run:
#   kills      SIGKILL at random moments of `-l -k -m -o --json --html --csv`
#              jobs (with --echomail every other trial, on one thread every
#              third), over logs of each size given;
#   flushes    SIGKILL as the same job enters each of its flushes to disk in
#              turn (needs strace), with and without --echomail; those after
#              the commit again, with no log left for the next night;
#   full disk  the same job on a small tmpfs with no room at all, then 4 KiB
#              more, and so on until everything fits;
#   no folder  a night whose message folder is missing, then the next night;
#   overlap    two jobs started together;
#   appending  a processor appending lines while `-l -k` runs night after
#              night;
#   link       a symbolic link at the message folder's serial file.
# After each: every log byte counted once in the history (the -i reports
# equal one clean run's), the report, the JSON, HTML and CSV files those of
# one clean run, the message series posted once with all its parts under
# consecutive numbers, the echotoss line once, no log gone uncounted and no
# temporary file or journal left.
#
#   tools/crash_test.sh BINARY LOGGEN [--short] [--trials N] [--sizes LIST]
#
# BINARY is the cairnlog program, LOGGEN cairnlog_loggen (both in build/).
# Defaults: 300 kill trials over logs of 10M, 50M, 100M and 200M, every full
# disk level over a 2M log. --short (ctest) runs a few trials of each
# over a 2M log. The full disk trials need root (they mount a tmpfs). Prints
# a summary; exit status 1 when any check failed.
set -euo pipefail

bin=$(realpath "$1")
gen=$(realpath "$2")
shift 2
short=0 trials=300 sizes="10M,50M,100M,200M"
while [ $# -gt 0 ]; do
  case "$1" in
    --short) short=1 trials=8 sizes=2M ;;
    --trials) trials=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    *) echo "crash_test.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
IFS=, read -r -a size_list <<<"$sizes"

work=$(mktemp -d "${TMPDIR:-/tmp}/cairnlog-crash-XXXXXX")
disk="$work/disk"
cleanup() {
  mountpoint -q "$disk" 2>/dev/null && umount "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cd "$work"

failures=0
fail() { echo "$1: $2"; failures=$((failures + 1)); }

nightly_args() {  # $1: 1 for --echomail, $2: 1 for one thread
  local args=(CAIRN.LOG -l -k -mMSGS -oR.RPT --json N.JSON --html N.HTML --csv CSV)
  [ "$1" = 1 ] && args+=(--echomail 2:280/464 --echotoss TOSS --area STATS)
  [ "$2" = 1 ] && args+=(--threads 1)
  printf '%s\n' "${args[@]}"
}

# What the history holds, as the reports over -i show it.
history_report() {
  (cd "$1" && "$bin" -i -rndt -oHISTORY.RPT >/dev/null 2>&1 && cat HISTORY.RPT && rm -f HISTORY.RPT) ||
    echo "no history"
}

# A message folder as the checks compare it: one line per part in number
# order (its number, part number, and text without what carries the time),
# and a line for each part that is not whole.
series() {
  python3 - "$1" <<'PY'
import os, re, sys, zlib
folder = sys.argv[1]
names = sorted((int(n[:-4]), n) for n in os.listdir(folder) if re.fullmatch(r"[0-9]+\.msg", n))
first = names[0][0] if names else 0
for i, (number, name) in enumerate(names):
    m = open(os.path.join(folder, name), "rb").read()
    whole = len(m) > 192 and m.endswith(b"\r\0") and m.find(b"\0", 190) == len(m) - 1
    subject = m[72:144].split(b"\0")[0].decode("latin-1")
    text = re.sub(rb"\x01(MSGID|TZUTC)[^\r]*\r", b"", m[190:])
    print("consecutive" if number == first + i else "gap", subject.split(")")[0] + ")",
          "whole" if whole else "CUT", "%08x" % zlib.crc32(text))
PY
}

# The data files without the time they were made.
timeless() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:?[0-9]{2}//g' "$1"; }

# What a night leaves, to compare with one clean run's. With "replaced",
# the data files were made again by a run that found nothing new to count
# (the disturbed night had counted everything): they need only be whole.
night_state() {
  local d=$1
  echo "== history"; history_report "$d"
  echo "== report"; cat "$d/R.RPT" 2>/dev/null || echo "no report"
  if [ "${2:-}" = replaced ]; then
    echo "== data files"
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$d/N.JSON" 2>/dev/null && echo "json whole"
    tail -c 8 "$d/N.HTML" 2>/dev/null | grep -q '</html>' && echo "html whole"
    for f in areas days dupes nodes; do [ -s "$d/CSV/$f.csv" ] && echo "csv $f"; done
  else
    echo "== json"; timeless "$d/N.JSON" 2>/dev/null || echo "no json"
    echo "== html"; timeless "$d/N.HTML" 2>/dev/null || echo "no html"
    for f in areas days dupes nodes; do echo "== csv $f"; cat "$d/CSV/$f.csv" 2>/dev/null || echo missing; done
  fi
  echo "== series"; series "$d/MSGS"
  echo "== echotoss"; cat "$d/TOSS" 2>/dev/null || true
  echo "== log"; [ -e "$d/CAIRN.LOG" ] && echo "CAIRN.LOG kept" || true
  echo "== left behind"
  (cd "$d" && find . -name '.*' ! -name . ! -path ./MSGS/.cairnlog-msgid -o -name '*.pending-*' -o -name '*.unread-*') | sort
}

fresh() {  # $1 folder, $2 log folder
  rm -rf "$1"
  mkdir -p "$1/MSGS"
  cp "$2/CAIRN.LOG" "$2/AREAS.BBS" "$1/"
  printf 'the report of an earlier night\n' >"$1/R.RPT"
}

# Logs, and what one clean run over each makes, with and without --echomail;
# the other trials run over a small one.
small=2M
declare -A clean_ms
for size in $(printf '%s\n' "${size_list[@]}" "$small" | sort -u); do
  mkdir -p "logs/$size"
  "$gen" --days=30 --size="$size" --log="logs/$size/CAIRN.LOG" --areas-file="logs/$size/AREAS.BBS" >/dev/null 2>&1
  for echo in 0 1; do
    fresh "clean-$size-$echo" "logs/$size"
    mapfile -t args < <(nightly_args "$echo" 0)
    start=$(date +%s%N)
    (cd "clean-$size-$echo" && "$bin" "${args[@]}" >/dev/null)
    clean_ms[$size-$echo]=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
    night_state "clean-$size-$echo" >"expected-$size-$echo"
    night_state "clean-$size-$echo" replaced >"expected-$size-$echo-replaced"
  done
done

# The night after a disturbed one, run to its end. Its status may be 1 only
# when the disturbed run had deleted the log: the pattern then matches nothing.
next_night() {  # $1 folder, $2 echomail, $3 what
  local status=0
  mapfile -t args < <(nightly_args "$2" 0)
  (cd "$1" && "$bin" "${args[@]}" >"$work/NEXT.OUT" 2>&1) || status=$?
  replaced=
  grep -q "No log data found!" "$work/NEXT.OUT" && replaced=-replaced
  if [ "$status" -ne 0 ] && ! grep -qi "locate .*(CAIRN.LOG)" "$work/NEXT.OUT"; then
    fail "$3" "the next run ended with status $status: $(tail -2 "$work/NEXT.OUT" | tr '\n' ' ')"
  fi
  rm -f "$1/KILLED.OUT"
}

compare_night() {  # $1 folder, $2 expected file, $3 what (after next_night)
  local how=${replaced:+replaced}
  if ! night_state "$1" $how | cmp -s - "$2$replaced"; then
    fail "$3" "differs from one clean run: $(night_state "$1" $how | diff - "$2$replaced" | head -4 | tr '\n' ' ')"
  fi
}

# Kills.
killed=0 finished=0 log_gone=0 committed=0 journals=0
for ((trial = 1; trial <= trials; ++trial)); do
  size=${size_list[$(( (trial - 1) % ${#size_list[@]} ))]}
  echo=$(( trial % 2 ))
  one_thread=$(( trial % 3 == 0 ? 1 : 0 ))
  fresh t "logs/$size"
  ms=${clean_ms[$size-$echo]}
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % (ms + ms / 10 + 1) ))
  mapfile -t args < <(nightly_args "$echo" "$one_thread")
  (cd t && exec "$bin" "${args[@]}" >KILLED.OUT 2>&1) &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  if wait "$pid" 2>/dev/null; then finished=$((finished + 1)); else killed=$((killed + 1)); fi
  what="kill trial $trial ($size, echomail $echo, after ${delay_ms} ms)"
  if ! cmp -s t/R.RPT "clean-$size-$echo/R.RPT" && ! grep -qx 'the report of an earlier night' t/R.RPT; then
    fail "$what" "the report file is neither the old nor the whole new one"
  fi
  [ -s t/CAIRNLOG.DAT ] && committed=$((committed + 1))
  ls t/CAIRNLOG.DAT.pending-* >/dev/null 2>&1 && journals=$((journals + 1))
  if [ ! -e t/CAIRN.LOG ]; then
    log_gone=$((log_gone + 1))
    [ "$(history_report t)" = "$(history_report "clean-$size-$echo")" ] ||
      fail "$what" "the log is gone but the history lacks it"
  fi
  next_night t "$echo" "$what"
  compare_night t "expected-$size-$echo" "$what"
done
echo "kills: $trials trials over logs of $sizes: killed while running $killed, finished $finished;" \
     "at the kill: block appended $committed, journal left $journals, log deleted $log_gone"

# Kills at every flush: the job killed as it enters its Nth flush to disk
# (strace injects the signal), for every N of a clean night, so that each
# step between two durable states is met at least once. --short takes
# about four of them.
flush_kills=0
if command -v strace >/dev/null; then
  for echo in 0 1; do
    mapfile -t args < <(nightly_args "$echo" 0)
    fresh fk "logs/$small"
    (cd fk && strace -f -qq -y -e trace=fsync -o "$work/FLUSHES" "$bin" "${args[@]}" >/dev/null 2>&1) || true
    flushes=$(grep -c 'fsync(' "$work/FLUSHES" || true)
    # The flush of the history file's append: the commit.
    commit=$(grep 'fsync(' "$work/FLUSHES" | grep -n 'CAIRNLOG\.DAT>)' | head -1 | cut -d: -f1)
    stride=1
    [ "$short" = 1 ] && stride=$(( flushes / 4 + 1 ))
    for ((k = 1; k <= flushes; k += stride)); do
      fresh fk "logs/$small"
      (cd fk && exec strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=$k \
         "$bin" "${args[@]}" >/dev/null 2>&1) &
      wait $! 2>/dev/null || true
      what="killed at flush $k of $flushes (echomail $echo)"
      if ! cmp -s fk/R.RPT "clean-$small-$echo/R.RPT" && ! grep -qx 'the report of an earlier night' fk/R.RPT; then
        fail "$what" "the report file is neither the old nor the whole new one"
      fi
      next_night fk "$echo" "$what"
      compare_night fk "expected-$small-$echo" "$what"
      flush_kills=$((flush_kills + 1))
    done
    # Killed after the commit, and the next night finds no log of its own
    # (the processor has written none yet): it still publishes the killed
    # night, once, and then ends as a night without a log does.
    stride=1
    [ "$short" = 1 ] && stride=$(( (flushes - commit) / 3 + 1 ))
    for ((k = commit + 1; k <= flushes; k += stride)); do
      fresh fk "logs/$small"
      (cd fk && exec strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=$k \
         "$bin" "${args[@]}" >/dev/null 2>&1) &
      wait $! 2>/dev/null || true
      what="killed at flush $k of $flushes, after the commit, no log the next night (echomail $echo)"
      journal_left=0
      ls fk/CAIRNLOG.DAT.pending-* >/dev/null 2>&1 && journal_left=1
      rm -f fk/CAIRN.LOG
      status=0
      (cd fk && "$bin" "${args[@]}" >"$work/NEXT.OUT" 2>&1) || status=$?
      [ "$status" = 1 ] && [ "$(tail -1 "$work/NEXT.OUT")" = "unable to locate file matching (CAIRN.LOG)" ] ||
        fail "$what" "the next run ended with status $status: $(tail -2 "$work/NEXT.OUT" | tr '\n' ' ')"
      if [ "$journal_left" = 1 ] && ! grep -q "^publishing the outputs of the run of " "$work/NEXT.OUT"; then
        fail "$what" "the killed night was not published"
      fi
      replaced=
      compare_night fk "expected-$small-$echo" "$what"
      flush_kills=$((flush_kills + 1))
    done
  done
  echo "kills at flushes: $flush_kills nights, each killed entering one flush of a clean night's" \
       "(those after the commit also followed by a night without a log)"
else
  echo "kills at flushes: not run (needs strace)"
fi

# Full disk at every level: no room at all, then 4 KiB more each time.
disk_levels=0 disk_failed_nights=0
if [ "$(id -u)" = 0 ] && mkdir -p "$disk" && mount -t tmpfs -o size=512M tmpfs "$disk" 2>/dev/null; then
  # What the outputs take on the disk, in whole pages, and some room for
  # the journal and the temporary names.
  need=$(du -sB1 --exclude=CAIRN.LOG --exclude=AREAS.BBS "clean-$small-1" | cut -f1)
  step=4096
  [ "$short" = 1 ] && step=$(( need / 5 / 4096 * 4096 + 4096 ))
  levels=()
  for ((room = 0; room < need; room += step)); do levels+=("$room"); done
  levels+=($((need + 262144)))
  for room in "${levels[@]}"; do
    echo=$(( disk_levels % 2 ))
    d="$disk/night"
    rm -rf "$d" "$disk/filler"
    fresh "$d" "logs/$small"
    free=$(df --output=avail -B1 "$disk" | tail -1)
    if [ "$free" -gt "$room" ]; then
      fallocate -l $((free - room)) "$disk/filler" 2>/dev/null ||
        head -c $((free - room)) /dev/zero >"$disk/filler" 2>/dev/null || true
    fi
    mapfile -t args < <(nightly_args "$echo" 0)
    status=0
    (cd "$d" && "$bin" "${args[@]}" >"$work/FULL.OUT" 2>&1) || status=$?
    what="full disk with $room bytes free (echomail $echo)"
    if [ "$status" -ne 0 ]; then
      disk_failed_nights=$((disk_failed_nights + 1))
      grep -q "cannot write\|Can't write history\|Can't open history" "$work/FULL.OUT" ||
        fail "$what" "status $status without the reason: $(tail -2 "$work/FULL.OUT" | tr '\n' ' ')"
      [ -e "$d/CAIRN.LOG" ] || fail "$what" "a failed night deleted the log"
    fi
    [ "$room" -gt "$need" ] && [ "$status" -ne 0 ] && fail "$what" "the night failed with room for everything"
    rm -f "$disk/filler"
    next_night "$d" "$echo" "$what"
    compare_night "$d" "expected-$small-$echo" "$what"
    disk_levels=$((disk_levels + 1))
  done
  rm -rf "$disk/night"
  umount "$disk"
  echo "full disk: $disk_levels levels up to $need bytes of outputs, $disk_failed_nights nights ended with status 1"
else
  echo "full disk: not run (needs root and a tmpfs mount)"
fi

# A night whose message folder is missing: status 1 and no block; the next
# night counts both nights and posts them.
split_log() {  # $1 folder: CAIRN.LOG cut at a line end near its middle, and REST.LOG
  python3 - "$1" <<'PY'
import os, sys
d = sys.argv[1]
data = open(os.path.join(d, "CAIRN.LOG"), "rb").read()
cut = data.index(b"\n", len(data) // 2) + 1
open(os.path.join(d, "CAIRN.LOG"), "wb").write(data[:cut])
open(os.path.join(d, "REST.LOG"), "wb").write(data[cut:])
PY
}
for echo in 0 1; do
  what="missing message folder (echomail $echo)"
  fresh nf "logs/$small"
  split_log nf
  rmdir nf/MSGS
  mapfile -t args < <(nightly_args "$echo" 0)
  status=0
  (cd nf && "$bin" "${args[@]}" >NIGHT1.OUT 2>&1) || status=$?
  [ "$status" = 1 ] || fail "$what" "the first night ended with status $status"
  grep -q "cairnlog: cannot write MSGS/: No such file or directory" nf/NIGHT1.OUT ||
    fail "$what" "the first night does not say why"
  [ ! -e nf/CAIRNLOG.DAT ] || fail "$what" "the first night appended a block"
  mkdir nf/MSGS
  cat nf/REST.LOG >>nf/CAIRN.LOG
  rm -f nf/REST.LOG nf/NIGHT1.OUT
  status=0
  (cd nf && "$bin" "${args[@]}" >/dev/null 2>&1) || status=$?
  [ "$status" = 0 ] || fail "$what" "the second night ended with status $status"
  replaced=
  compare_night nf "expected-$small-$echo" "$what"
done
echo "missing message folder: 2 pairs of nights"

# Two overlapping jobs post one series.
overlaps=$([ "$short" = 1 ] && echo 2 || echo 20)
for ((i = 1; i <= overlaps; ++i)); do
  echo=$(( i % 2 ))
  size=${size_list[$(( (i - 1) % ${#size_list[@]} ))]}
  what="overlapping jobs $i ($size, echomail $echo)"
  fresh ov "logs/$size"
  mapfile -t args < <(nightly_args "$echo" 0)
  (cd ov && "$bin" "${args[@]}" >A.OUT 2>&1) & a=$!
  (cd ov && "$bin" "${args[@]}" >B.OUT 2>&1) & b=$!
  wait "$a" || true
  wait "$b" || true
  rm -f ov/A.OUT ov/B.OUT
  next_night ov "$echo" "$what"
  compare_night ov "expected-$size-$echo" "$what"
done
echo "overlapping jobs: $overlaps pairs"

# A processor appending whole lines while `-l -k` runs night after night:
# every line counted once, none lost.
rounds=$([ "$short" = 1 ] && echo 3 || echo 30)
rm -rf ap && mkdir ap
head -c "$([ "$short" = 1 ] && echo 300000 || echo 3000000)" "logs/$small/CAIRN.LOG" >ap/SOURCE.LOG
python3 - ap/SOURCE.LOG <<'PY'
import sys
p = sys.argv[1]
data = open(p, "rb").read()
open(p, "wb").write(data[: data.rindex(b"\n") + 1])
PY
(
  cd ap
  while IFS= read -r line; do
    printf '%s\n' "$line" >>CAIRN.LOG
  done <SOURCE.LOG
  : >WRITER.DONE
) &
writer=$!
nights=0
while [ ! -e ap/WRITER.DONE ] || [ "$nights" -lt "$rounds" ]; do
  [ -e ap/CAIRN.LOG ] && (cd ap && "$bin" CAIRN.LOG -l -k -rx >/dev/null 2>&1 || true)
  nights=$((nights + 1))
  sleep 0.0$((RANDOM % 10))
done
wait "$writer"
(cd ap && { [ -e CAIRN.LOG ] && "$bin" CAIRN.LOG -l -k -rx >/dev/null 2>&1 || true; })
mkdir ap/once && cp ap/SOURCE.LOG ap/once/CAIRN.LOG
(cd ap/once && "$bin" CAIRN.LOG -l -rx >/dev/null 2>&1)
[ "$(history_report ap)" = "$(history_report ap/once)" ] ||
  fail "appending processor" "the history of $nights nights differs from one run over every line written"
unread=$(find ap -name '*.unread-*' | wc -l)
echo "appending processor: $nights nights while $(wc -l <ap/SOURCE.LOG) lines were appended, $unread kept as unread"

# A symbolic link at the serial file is refused, its target untouched.
fresh ln "logs/$small"
printf 'precious\n' >ln/TARGET
ln -s ../TARGET ln/MSGS/.cairnlog-msgid
mapfile -t args < <(nightly_args 1 0)
status=0
(cd ln && "$bin" "${args[@]}" >LINK.OUT 2>&1) || status=$?
[ "$status" = 1 ] && grep -q "cairnlog: MSGS/.cairnlog-msgid is a symbolic link, not used" ln/LINK.OUT ||
  fail "serial file link" "not refused (status $status)"
[ "$(cat ln/TARGET)" = precious ] || fail "serial file link" "the target was changed"
[ ! -e ln/CAIRNLOG.DAT ] && [ -e ln/CAIRN.LOG ] || fail "serial file link" "the night was committed"
echo "serial file link: refused"

echo "crash test: $failures failed checks"
[ "$failures" -eq 0 ]
