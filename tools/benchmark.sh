#!/usr/bin/env bash
# Times cairnlog on large generated logs against the cost of merely reading
# the same file.
#
#   tools/benchmark.sh [BINARY]        (default build/cairnlog)
#
# For each size (default 10M, 100M, 1G and 4G) the script writes a log of
# 365 days, 3500 areas and 3000 addresses with a matching AREAS.BBS, using
# cairnlog_loggen from the binary's build folder, into SCRATCH/SIZE/ (default
# /tmp/cairnlog-bench). A folder that is already there is reused, so the logs
# are generated only once. In that folder it then times, with a warm cache,
# on one thread (--threads=1) and with the program's default number of
# threads (no --threads):
#
#   all reports         cairnlog CAIRN.LOG             every report
#   -l                  cairnlog CAIRN.LOG -l          and the history file
#   -m                  cairnlog CAIRN.LOG -mMSGS      reports as messages
#
# and, for comparison, wc -l CAIRN.LOG and cat CAIRN.LOG >/dev/null. Each
# command runs once untimed, then RUNS times (default 5), every timed run
# right after a timed `wc -l` of the same file, side by side, so that both
# see the machine in the same state. The table shows the median wall time,
# the median of the ratios to the `wc -l` run beside each run, the
# throughput in MiB/s and the largest peak resident set of the runs, taken
# from /usr/bin/time (Debian package "time") or, without it, from python3's
# getrusage. Each timed run of -l and -m also follows a timed run of all
# reports on as many threads, and their rows show the median of what they
# took beyond it, -m also per message part written.
#
# Then it counts the instructions a log line takes (the whole run's, over
# the lines of the log) for each command on both thread counts: with
# `perf stat -e instructions` where the processor's counters can be read
# (`perf stat -e instructions true` says whether), on every size; otherwise
# with valgrind's callgrind on the sizes up to CAIRNLOG_BENCH_COUNT_MAX
# (default 100M; callgrind runs some fifty times slower). Neither tool at
# hand: no count.
#
# Console output of the commands goes to /dev/null. The outputs of cairnlog
# (CAIRNLOG.RPT, CAIRNLOG.DAT, MSGS/) are removed before every run; the logs
# themselves are never touched (the script never passes -k).
#
# Environment: CAIRNLOG_BENCH_DIR (scratch folder), CAIRNLOG_BENCH_SIZES
# (e.g. "100M" or "10M 100M 1G 4G"), CAIRNLOG_BENCH_RUNS, CAIRNLOG_LOGGEN
# (path of the generator), CAIRNLOG_BENCH_SEED, CAIRNLOG_BENCH_KEEP (set to
# keep the generated logs; without it each is deleted after its size was
# timed), CAIRNLOG_BENCH_COUNT_MAX (largest size callgrind counts; "0": no
# counting).

set -euo pipefail

binary=${1:-build/cairnlog}
scratch=${CAIRNLOG_BENCH_DIR:-/tmp/cairnlog-bench}
sizes=${CAIRNLOG_BENCH_SIZES:-10M 100M 1G 4G}
runs=${CAIRNLOG_BENCH_RUNS:-5}
seed=${CAIRNLOG_BENCH_SEED:-1}
count_max=${CAIRNLOG_BENCH_COUNT_MAX:-100M}

if [[ ! -x $binary ]]; then
  echo "benchmark: no executable at $binary (build first, or pass its path)" >&2
  exit 2
fi
binary=$(realpath "$binary")
loggen=${CAIRNLOG_LOGGEN:-$(dirname "$binary")/cairnlog_loggen}
if [[ ! -x $loggen ]]; then
  echo "benchmark: no generator at $loggen (build target cairnlog_loggen)" >&2
  exit 2
fi
loggen=$(realpath "$loggen")

if [[ -x /usr/bin/time ]]; then
  rss_tool=time
elif command -v python3 >/dev/null; then
  rss_tool=python
else
  rss_tool=none
  echo "benchmark: neither /usr/bin/time nor python3; peak memory not measured" \
       "(apt-get install time)" >&2
fi

# How instructions are counted: perf where the counters can be read, else
# callgrind.
count_tool=none
if command -v perf >/dev/null &&
   perf stat -x, -e instructions true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  count_tool=perf
elif command -v valgrind >/dev/null; then
  count_tool=callgrind
fi

# A size such as 100M or 4G in bytes.
size_bytes() {
  numfmt --from=iec "$1"
}

# Runs "$@" with its output discarded; sets run_seconds and run_rss_kb.
timed_run() {
  local rss_file start end
  rss_file=$(mktemp)
  start=$EPOCHREALTIME
  case $rss_tool in
    time) /usr/bin/time -f '%M' -o "$rss_file" "$@" >/dev/null 2>&1 || true ;;
    python)
      python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
open(sys.argv[1], "w").write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
' "$rss_file" "$@" ;;
    none) "$@" >/dev/null 2>&1 || true; echo 0 >"$rss_file" ;;
  esac
  end=$EPOCHREALTIME
  run_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
  run_rss_kb=$(tail -n 1 "$rss_file")
  rm -f "$rss_file"
}

# The instructions "$@" takes, over every thread; empty when not counted.
count_instructions() {
  local out
  case $count_tool in
    perf)
      out=$(perf stat -x, -e instructions -- "$@" 2>&1 >/dev/null | grep ',instructions' | tail -n 1)
      echo "${out%%,*}" ;;
    callgrind)
      out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -n 1)
      echo "$out" ;;
  esac
}

clean_outputs() {
  rm -f CAIRNLOG.RPT CAIRNLOG.DAT
  rm -rf MSGS
  mkdir MSGS
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# bench NAME COMMAND...: prints one row. Every timed run follows a timed
# `wc -l` run; the ratio column is the median of the ratios of such pairs.
# With `base` set (the command line of all reports, as an array), each
# round also times that right before the command, and the row shows the
# median of what the command took beyond it; with `per_part` set, also per
# message part written.
bench() {
  local name=$1 times=() ratios=() beyond=() peak=0 i med ratio wc_seconds base_seconds extra=
  shift
  clean_outputs
  "$@" >/dev/null 2>&1 || true  # warm-up
  for ((i = 0; i < runs; ++i)); do
    clean_outputs
    timed_run wc -l CAIRN.LOG
    wc_seconds=$run_seconds
    if ((${#base[@]} > 0)); then
      timed_run "${base[@]}"
      base_seconds=$run_seconds
      clean_outputs
    fi
    timed_run "$@"
    times+=("$run_seconds")
    ratios+=("$(awk -v t="$run_seconds" -v w="$wc_seconds" 'BEGIN { printf "%.6f", t / w }')")
    if ((${#base[@]} > 0)); then
      beyond+=("$(awk -v t="$run_seconds" -v b="$base_seconds" 'BEGIN { printf "%.6f", t - b }')")
    fi
    ((run_rss_kb > peak)) && peak=$run_rss_kb
  done
  med=$(printf '%s\n' "${times[@]}" | median)
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  if ((${#beyond[@]} > 0)); then
    local more
    more=$(printf '%s\n' "${beyond[@]}" | median)
    extra=$(awk -v m="$more" 'BEGIN { printf "%+.3f s", m }')
    if [[ -n ${per_part:-} ]]; then
      local parts
      parts=$(find MSGS -maxdepth 1 -name '*.msg' | wc -l)
      ((parts > 0)) && extra+=$(awk -v m="$more" -v p="$parts" \
        'BEGIN { printf ", %.3f ms a part (%d parts)", m * 1000 / p, p }')
    fi
  fi
  awk -v n="$name" -v t="$med" -v r="$ratio" -v b="$bytes" -v m="$peak" -v e="$extra" 'BEGIN {
    printf "%-22s %10.3f %9.2f %10.1f %12d  %s\n", n, t, r, b / 1048576 / t, m, e
  }'
}

# counts NAME COMMAND...: one row of instructions, in all and a log line.
counts() {
  local name=$1 total
  shift
  clean_outputs
  total=$(count_instructions "$@")
  if [[ -z $total ]]; then
    printf '%-22s %16s\n' "$name" "not counted"
    return
  fi
  awk -v n="$name" -v t="$total" -v l="$lines" 'BEGIN {
    printf "%-22s %16.0f %12.0f\n", n, t, t / l
  }'
}

default_threads=$(nproc)
((default_threads > 16)) && default_threads=16

mkdir -p "$scratch"
for size in $sizes; do
  dir=$scratch/$size
  if [[ ! -f $dir/CAIRN.LOG || ! -f $dir/AREAS.BBS ]]; then
    echo "generating $size log in $dir ..."
    rm -rf "$dir.partial"
    mkdir -p "$dir.partial"
    "$loggen" --seed="$seed" --days=365 --areas=3500 --addresses=3000 --size="$size" \
      --log="$dir.partial/CAIRN.LOG" --areas-file="$dir.partial/AREAS.BBS"
    rm -rf "$dir"
    mv "$dir.partial" "$dir"
  fi
  cd "$dir"
  bytes=$(stat -c %s CAIRN.LOG)
  cat CAIRN.LOG >/dev/null  # bring the file into the page cache
  lines=$(wc -l <CAIRN.LOG)
  echo
  echo "== $size: $dir/CAIRN.LOG, $bytes bytes, $lines lines; median of $runs runs;" \
       "default threads: $default_threads"
  printf '%-22s %10s %9s %10s %12s  %s\n' command seconds "x wc -l" "MiB/s" "peak RSS KB" \
         "beyond all reports"
  base=() per_part=''
  bench "wc -l" wc -l CAIRN.LOG
  bench "cat" sh -c 'exec cat CAIRN.LOG >/dev/null'
  for threads in 1 default; do
    option=()
    [[ $threads == 1 ]] && option=(--threads=1)
    base=() per_part=''
    bench "all reports, $threads" "$binary" CAIRN.LOG "${option[@]}"
    base=("$binary" CAIRN.LOG "${option[@]}")
    bench "-l, $threads" "$binary" CAIRN.LOG -l "${option[@]}"
    per_part=1
    bench "-m, $threads" "$binary" CAIRN.LOG -mMSGS "${option[@]}"
  done
  if [[ $count_tool == perf ]] ||
     [[ $count_tool == callgrind && $count_max != 0 &&
        $(size_bytes "$size") -le $(size_bytes "$count_max") ]]; then
    echo "-- instructions ($count_tool), of the whole run:"
    printf '%-22s %16s %12s\n' command instructions "a line"
    for threads in 1 default; do
      option=()
      [[ $threads == 1 ]] && option=(--threads=1)
      counts "all reports, $threads" "$binary" CAIRN.LOG "${option[@]}"
      counts "-l, $threads" "$binary" CAIRN.LOG -l "${option[@]}"
      counts "-m, $threads" "$binary" CAIRN.LOG -mMSGS "${option[@]}"
    done
  fi
  clean_outputs
  rmdir MSGS
  cd - >/dev/null
  [[ -n ${CAIRNLOG_BENCH_KEEP:-} ]] || rm -rf "$dir"
done
