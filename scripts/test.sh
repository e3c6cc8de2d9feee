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
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(release)
# Sanitizer builds: no leak or race reports from inside the system's GUI libraries.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="suppressions=$root/scripts/asan.supp${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# Each kind's tests run in a temporary folder of their own, removed after them whatever their
# outcome, so that the folder the script was given is left as it was found; anything the
# tests left in theirs fails the run, named.
tmp=
end_tests() {
  [ -n "$tmp" ] && rm -rf "$tmp"
  tmp=
  keep_owner
}
trap end_tests EXIT
status=0
for kind in "${kinds[@]}"; do
  bash "$root/scripts/build.sh" "$kind"
  echo "== tests ($kind)"
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/tdx-tests-XXXXXX")
  # As the system's is: a test that starts a program as another user passes it through.
  chmod 1777 "$tmp"
  # Every window test process starts an X server and a window manager of its own
  # (tests/support/gui_test_main.cpp): no test takes another's focus, and none is retried.
  # A test that would skip for want of a display, a server or a tool fails instead.
  # Two tests a processor: window and server tests spend much of their time waiting.
  TMPDIR="$tmp" TDX_REQUIRE_DISPLAY=1 TDX_TEST_OUTPUT="$root/build/$kind/test-output" \
    ctest --test-dir "$root/build/$kind" --output-on-failure --parallel "$((2 * $(nproc)))" --timeout 300 \
    || status=1
  left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 3 | sed 's|^\./||' | sort | head -n 40)
  if [ -n "$left" ]; then
    echo "The $kind tests left these in the temporary folder:"
    echo "$left"
    status=1
  fi
  rm -rf "$tmp"
  tmp=
done
exit $status
