#!/usr/bin/env bash
# Times cairnlog on large generated logs against the cost of merely reading
# the same file.
#
#   tools/benchmark.sh [BINARY]        (default build/cairnlog)
#
# For each size (default 100M and 1G) the script writes a log of 365 days,
# 3500 areas and 3000 addresses with a matching AREAS.BBS, using
# cairnlog_loggen from the binary's build folder, into SCRATCH/SIZE/ (default
# /tmp/cairnlog-bench). A folder that is already there is reused, so the logs
# are generated only once. In that folder it then times, with a warm cache,
# on one thread (--threads=1) and with the default number of threads:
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
# getrusage. Console output of the commands goes to /dev/null. The outputs of
# cairnlog (CAIRNLOG.RPT, CAIRNLOG.DAT, MSGS/) are removed before every run;
# the logs themselves are never touched (the script never passes -k).
#
# Environment: CAIRNLOG_BENCH_DIR (scratch folder), CAIRNLOG_BENCH_SIZES
# (e.g. "100M" or "10M 100M 1G 4G"), CAIRNLOG_BENCH_RUNS, CAIRNLOG_LOGGEN (path
# of the generator), CAIRNLOG_BENCH_SEED, CAIRNLOG_BENCH_KEEP (set to keep
# the generated logs; without it each is deleted after its size was timed).

set -euo pipefail

binary=${1:-build/cairnlog}
scratch=${CAIRNLOG_BENCH_DIR:-/tmp/cairnlog-bench}
sizes=${CAIRNLOG_BENCH_SIZES:-100M 1G}
runs=${CAIRNLOG_BENCH_RUNS:-5}
seed=${CAIRNLOG_BENCH_SEED:-1}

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
bench() {
  local name=$1 times=() ratios=() peak=0 i med ratio wc_seconds
  shift
  clean_outputs
  "$@" >/dev/null 2>&1 || true  # warm-up
  for ((i = 0; i < runs; ++i)); do
    clean_outputs
    timed_run wc -l CAIRN.LOG
    wc_seconds=$run_seconds
    timed_run "$@"
    times+=("$run_seconds")
    ratios+=("$(awk -v t="$run_seconds" -v w="$wc_seconds" 'BEGIN { printf "%.6f", t / w }')")
    ((run_rss_kb > peak)) && peak=$run_rss_kb
  done
  med=$(printf '%s\n' "${times[@]}" | median)
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  awk -v n="$name" -v t="$med" -v r="$ratio" -v b="$bytes" -v m="$peak" 'BEGIN {
    printf "%-22s %10.3f %9.2f %10.1f %12d\n", n, t, r, b / 1048576 / t, m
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
  printf '%-22s %10s %9s %10s %12s\n' command seconds "x wc -l" "MiB/s" "peak RSS KB"
  bench "wc -l" wc -l CAIRN.LOG
  bench "cat" sh -c 'exec cat CAIRN.LOG >/dev/null'
  for threads in 1 default; do
    option=--threads=$threads
    [[ $threads == default ]] && option=--threads=$default_threads
    bench "all reports, $threads" "$binary" CAIRN.LOG "$option"
    bench "-l, $threads" "$binary" CAIRN.LOG -l "$option"
    bench "-m, $threads" "$binary" CAIRN.LOG -mMSGS "$option"
  done
  clean_outputs
  rmdir MSGS
  cd - >/dev/null
  [[ -n ${CAIRNLOG_BENCH_KEEP:-} ]] || rm -rf "$dir"
done
