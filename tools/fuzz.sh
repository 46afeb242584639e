#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS seconds.
#
# usage: tools/fuzz.sh SECONDS [TARGET ...]
#   TARGET: log_line, areas_file, history_file, command_line (default: all)
# Corpora grow in build-fuzz/corpus/TARGET, seeded from fuzz/seeds/TARGET.
# A crash leaves crash-* files in build-fuzz/artifacts and ends with status 1;
# add the input under fuzz/regressions/TARGET so the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET ...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(log_line areas_file history_file command_line)

CXX=clang++ cmake -S . -B build-fuzz -DCAIRNLOG_FUZZ=ON -DCAIRNLOG_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  [ -d fuzz/seeds/$t ] && cp -n fuzz/seeds/$t/* "$corpus"/ 2>/dev/null || true
  [ -d fuzz/regressions/$t ] && cp -n fuzz/regressions/$t/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/fuzz_$t "$corpus" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/artifacts/"$t"- -print_final_stats=1 >build-fuzz/fuzz_$t.log 2>&1; then
    echo "fuzz_$t FAILED (see build-fuzz/fuzz_$t.log and build-fuzz/artifacts)"
    tail -30 build-fuzz/fuzz_$t.log
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' build-fuzz/fuzz_$t.log | tail -2 || true
  fi
done
exit $status
