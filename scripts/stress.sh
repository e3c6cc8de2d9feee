#!/usr/bin/env bash
# stress.sh [release|address|thread]: builds one configuration (default release) and runs its
# whole suite with the processors oversubscribed: stress-ng keeps a CPU load on every core
# while ctest runs at its usual parallelism, and the run is repeated (TDX_STRESS_RUNS, 3).
# Each failure is printed with the test's name, its output and its screenshot; every run
# leaves its pictures and its report in build/<kind>/stress/run-N.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh" --tests
source "$root/scripts/lib.sh"
kind=${1:-release}
runs=${TDX_STRESS_RUNS:-3}
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="suppressions=$root/scripts/asan.supp${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
bash "$root/scripts/build.sh" "$kind"
build="$root/build/$kind"
load=
stop_load() {
  if [ -n "$load" ]; then
    kill "$load" 2>/dev/null || true
    wait "$load" 2>/dev/null || true
    load=
  fi
}
trap 'stop_load; keep_owner' EXIT
status=0
for run in $(seq 1 "$runs"); do
  out="$build/stress/run-$run"
  rm -rf "$out"
  mkdir -p "$out"
  # One CPU worker per processor, beside the tests' own two a processor.
  stress-ng --cpu "$(nproc)" --quiet >"$out/stress-ng.log" 2>&1 &
  load=$!
  echo "== stressed run $run of $runs ($kind, stress-ng on $(nproc) processors)"
  rc=0
  TDX_REQUIRE_DISPLAY=1 TDX_TEST_OUTPUT="$out" \
    ctest --test-dir "$build" --parallel "$((2 * $(nproc)))" --timeout 300 \
    --output-junit "$out/results.xml" >"$out/ctest.log" 2>&1 || rc=$?
  stop_load
  tail -n 3 "$out/ctest.log"
  if [ "$rc" -ne 0 ]; then
    status=1
    python3 "$root/scripts/stress_report.py" "$out/results.xml" "$out" || true
  fi
done
exit $status
