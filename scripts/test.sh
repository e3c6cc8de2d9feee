#!/usr/bin/env bash
# test.sh [release|address|thread ...]: installs what is missing, builds and runs every
# test of each configuration (default: release).
# test.sh --stress [kind]: the same under a CPU load on every processor, repeated
# (scripts/stress.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${1:-}" = --stress ]; then
  shift
  exec bash "$root/scripts/stress.sh" "$@"
fi
bash "$root/scripts/deps.sh" --tests
source "$root/scripts/lib.sh"
trap keep_owner EXIT
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(release)
# Sanitizer builds: no leak or race reports from inside the system's GUI libraries.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="suppressions=$root/scripts/asan.supp${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
status=0
for kind in "${kinds[@]}"; do
  bash "$root/scripts/build.sh" "$kind"
  echo "== tests ($kind)"
  # Every window test process starts an X server and a window manager of its own
  # (tests/support/gui_test_main.cpp): no test takes another's focus, and none is retried.
  # A test that would skip for want of a display, a server or a tool fails instead.
  # Two tests a processor: window and server tests spend much of their time waiting.
  TDX_REQUIRE_DISPLAY=1 TDX_TEST_OUTPUT="$root/build/$kind/test-output" \
    ctest --test-dir "$root/build/$kind" --output-on-failure --parallel "$((2 * $(nproc)))" --timeout 300 \
    || status=1
done
exit $status
