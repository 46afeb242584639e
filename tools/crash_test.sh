#!/usr/bin/env bash
# Kills the nightly job with SIGKILL at random moments, then runs it again
# to completion, and checks after every trial that
#   - the report file is never cut: it is the old report or the whole new one;
#   - a log that is gone has its data in the history;
#   - the history then reports (network, duplicates, traffic over -i) exactly
#     what one clean run over the log gives: nothing lost, nothing twice.
#
#   tools/crash_test.sh BINARY LOGGEN [TRIALS [LOG_SIZE]]
#
# BINARY is the cairnlog program, LOGGEN cairnlog_loggen (both in build/).
# Defaults: 200 trials over a 40M log. Prints a summary; exit status 1 when
# any trial failed a check.
set -euo pipefail

bin=$(realpath "$1")
gen=$(realpath "$2")
trials=${3:-200}
size=${4:-40M}

work=$(mktemp -d "${TMPDIR:-/tmp}/cairnlog-crash-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$gen" --days=30 --size="$size" --log=CAIRN.LOG --areas-file=AREAS.BBS >/dev/null 2>&1
printf 'the report of an earlier night\n' >OLD.RPT

nightly() { "$bin" CAIRN.LOG -l -k -mMSGS -oR.RPT; }

# What the history holds, as the reports over -i show it.
history_report() {
  (cd "$1" && "$bin" -i -rndt -oHISTORY.RPT >/dev/null 2>&1 && cat HISTORY.RPT) || echo "no history"
}

fresh() {
  rm -rf "$1"
  mkdir -p "$1/MSGS"
  cp CAIRN.LOG AREAS.BBS "$1/"
  cp OLD.RPT "$1/R.RPT"
}

# One clean run gives the expected report and history, and its duration.
fresh clean
start=$(date +%s%N)
(cd clean && nightly >/dev/null)
clean_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
history_report clean >EXPECTED.HIST
cp clean/R.RPT EXPECTED.RPT

failures=0 killed=0 finished=0 log_gone=0 block_written=0 new_report=0 temporaries=0
fail() { echo "trial $1: $2"; failures=$((failures + 1)); }

for ((trial = 1; trial <= trials; ++trial)); do
  fresh t
  delay_ms=$(( RANDOM * 32768 + RANDOM ))
  delay_ms=$(( delay_ms % (clean_ms + clean_ms / 10 + 1) ))
  (cd t && exec "$bin" CAIRN.LOG -l -k -mMSGS -oR.RPT >KILLED.OUT 2>&1) &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  if wait "$pid" 2>/dev/null; then finished=$((finished + 1)); else killed=$((killed + 1)); fi

  if cmp -s t/R.RPT EXPECTED.RPT; then
    new_report=$((new_report + 1))
  elif ! cmp -s t/R.RPT OLD.RPT; then
    fail "$trial" "the report file is neither the old nor the whole new one"
  fi
  [ -s t/CAIRNLOG.DAT ] && block_written=$((block_written + 1))
  if [ ! -e t/CAIRN.LOG ]; then
    log_gone=$((log_gone + 1))
    history_report t | cmp -s - EXPECTED.HIST || fail "$trial" "the log is gone but the history lacks it"
  fi

  # The next night, run to its end.
  set +e
  (cd t && nightly >NEXT.OUT 2>&1)
  status=$?
  set -e
  if [ "$status" -ne 0 ] && ! grep -q "locate .*(cairn.log)\|locate .*(CAIRN.LOG)" t/NEXT.OUT; then
    fail "$trial" "the run after the kill ended with status $status: $(tail -2 t/NEXT.OUT | tr '\n' ' ')"
  fi
  history_report t | cmp -s - EXPECTED.HIST || fail "$trial" "the history differs from one clean run"
  if [ -e t/CAIRN.LOG ]; then fail "$trial" "the log was not deleted by the run after the kill"; fi
  n=$(find t -maxdepth 1 -name ".R.RPT.*" | wc -l)
  temporaries=$((temporaries + n))
done

echo "crash test: $trials trials over a $(stat -c %s CAIRN.LOG)-byte log, clean run ${clean_ms} ms"
echo "  killed while running: $killed, finished before the kill: $finished"
echo "  at the kill: history block written $block_written, log deleted $log_gone, new report in place $new_report"
echo "  temporary report files left after the next run: $temporaries"
echo "  failed checks: $failures"
[ "$failures" -eq 0 ]
