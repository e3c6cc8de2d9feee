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
# The next kind builds while the tests of one run: window and server tests spend much of their
# time waiting, and the build takes the processors they leave, at the lowest priority so that
# the tests keep theirs. Its output follows the tests'.
building=
end_tests() {
  [ -n "$tmp" ] && rm -rf "$tmp"
  tmp=
  # A session of its own: the stop reaches its compilers too.
  [ -n "$building" ] && kill -- "-$building" 2>/dev/null && wait "$building" 2>/dev/null
  building=
  keep_owner
}
trap end_tests EXIT
step() {
  echo "== $1: $((SECONDS - step_start)) s"
  step_start=$SECONDS
}
step_start=$SECONDS
status=0
bash "$root/scripts/build.sh" "${kinds[0]}"
step "build (${kinds[0]})"
costs=
for i in "${!kinds[@]}"; do
  kind=${kinds[$i]}
  next=${kinds[$((i + 1))]:-}
  log="$root/build/$next.build.log"
  if [ -n "$next" ]; then
    mkdir -p "$root/build"
    # Where the kernel shares the processors out by session (autogroups), the build's session
    # gets the lowest share too: a nice value alone only ranks the build's own compilers then,
    # and the build took half the processors from the tests.
    setsid -w bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' build \
      bash "$root/scripts/build.sh" "$next" >"$log" 2>&1 &
    building=$!
  fi
  echo "== tests ($kind)"
  # The longest tests first, by the times of this kind's last run, else of the kind run
  # before it, so that the run does not end on one long test alone.
  kind_costs="$root/build/$kind/Testing/Temporary/CTestCostData.txt"
  if [ ! -s "$kind_costs" ] && [ -n "$costs" ] && [ -s "$costs" ]; then
    mkdir -p "$(dirname "$kind_costs")"
    cp "$costs" "$kind_costs"
  fi
  costs=$kind_costs
  # A short name: some tests show their files' paths in boxes that break or shorten long ones.
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/tdx-XXXXXX")
  # As the system's is: a test that starts a program as another user passes it through.
  chmod 1777 "$tmp"
  # Every window test process starts an X server and a window manager of its own
  # (tests/support/gui_test_main.cpp): no test takes another's focus, and none is retried.
  # A test that would skip for want of a display, a server or a tool fails instead.
  # Two tests a processor: window and server tests spend most of their time waiting, and the
  # next kind's build takes what they leave. With no build beside them, three: alone, a
  # window test kept a fifth to a half of a processor busy, even under the sanitizers.
  per=2
  [ -z "$next" ] && per=3
  TMPDIR="$tmp" TDX_REQUIRE_DISPLAY=1 TDX_TEST_OUTPUT="$root/build/$kind/test-output" \
    ctest --test-dir "$root/build/$kind" --output-on-failure --parallel "$((per * $(nproc)))" --timeout 300 \
    || status=1
  left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 3 | sed 's|^\./||' | sort | head -n 40)
  if [ -n "$left" ]; then
    echo "The $kind tests left these in the temporary folder:"
    echo "$left"
    status=1
  fi
  rm -rf "$tmp"
  tmp=
  step "tests ($kind)"
  if [ -n "$next" ]; then
    built=0
    wait "$building" || built=$?
    building=
    cat "$log"
    step "rest of the build ($next)"
    [ "$built" -eq 0 ] || exit "$built"
  fi
done
exit $status
