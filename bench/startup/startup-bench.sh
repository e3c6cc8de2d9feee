#!/usr/bin/env bash
# startup-bench.sh [RUNS]: median time to the main window's first paint and idle memory of
# the program (used HOME, empty HOME, two 1M-line files) beside a bare frame (also without the
# toolkit's OpenGL set-up, which the program skips), under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench="$root/build/release/bench/startup/tdx-startbench"
genpair="$root/build/release/bench/compare/tdx-genpair"
runs=${1:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/used"
"$genpair" --lines 1000000 --changed 1 "$work/a.txt" "$work/b.txt" >/dev/null 2>&1 ||
  { seq 1 1000000 >"$work/a.txt"; seq 1 1000000 | sed 's/^5\(.*\)7$/x&/' >"$work/b.txt"; }
# One run fills the used HOME.
HOME="$work/used" xvfb-run -a "$bench" >/dev/null 2>&1 || true

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

measure() { # name, home, args...
  local name=$1 home=$2; shift 2
  : >"$work/t" ; : >"$work/m"
  for _ in $(seq "$runs"); do
    [ "$home" = empty ] && { rm -rf "$work/empty"; mkdir -p "$work/empty"; h="$work/empty"; } || h="$work/used"
    out=$(env ${BENCH_ENV:-} HOME="$h" xvfb-run -a "$bench" "$@" 2>/dev/null || true)
    echo "$out" | awk '/first-paint-ms/ {print $2}' >>"$work/t"
    echo "$out" | awk '/idle-rss-kb/ {print $2}' >>"$work/m"
  done
  printf '%-22s first paint %7.1f ms   idle RSS %7d KB\n' "$name" "$(median <"$work/t")" "$(median <"$work/m")"
}

measure "bare frame" used --bare
# The program skips the toolkit's OpenGL set-up; the bare frame the same way, for comparison.
BENCH_ENV=GDK_GL=disable measure "bare frame, no GL" used --bare
measure "used HOME" used
measure "empty HOME" empty
measure "two 1M-line files" used "$work/a.txt" "$work/b.txt"
