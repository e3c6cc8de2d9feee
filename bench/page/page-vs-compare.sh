#!/usr/bin/env bash
# page-vs-compare.sh [BUILD_DIR] [--quick]: times the compare page (tdx-pagebench, a page in
# the test frame under Xvfb) against the compare driver (tdx-compare) on generated pairs of
# a million lines with 1% changed, in ASCII and in UTF-8. Per pair it prints the driver's
# best wall time of three runs, the page's phases (job end, panes painted, refresh), the
# longest gap of the page's GUI thread, and the ratio of the page's job end to the driver.
# The goal: panes painted <= 1.2 x driver + the page's own repaint. BUILD_DIR defaults to
# build/release; --quick uses 200000 lines.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/release"
lines=1000000
for a in "$@"; do
  case "$a" in
    --quick) lines=200000 ;;
    *) build=$(cd "$a" && pwd) ;;
  esac
done
compare="$build/bench/compare/tdx-compare"
gen="$build/bench/compare/tdx-genpair"
page="$build/bench/page/tdx-pagebench"
for tool in "$compare" "$gen" "$page"; do
  [ -x "$tool" ] || { echo "missing $tool: run bash scripts/build.sh release" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "missing xvfb-run (Debian package xvfb)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tdx-pagebench.XXXXXX")
trap 'rm -rf "$work"' EXIT

best_wall() {
  local best="" i start end t
  for ((i = 0; i < 3; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    t=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

for enc in ascii utf8; do
  "$gen" --lines "$lines" --changed 1 --kind text --encoding "$enc" "$work/a" "$work/b"
  driver=$(best_wall "$compare" "$work/a" "$work/b")
  out=$(xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$page" --runs 3 --refresh "$work/a" "$work/b" 2>/dev/null || true)
  echo "== $lines lines, 1% changed, $enc"
  echo "tdx-compare  $driver ms"
  echo "$out"
  jobend=$(awk '/^job end/ { print $3 }' <<<"$out")
  painted=$(awk '/^panes painted/ { print $3 }' <<<"$out")
  repaint=$(awk '/^panes painted/ { gsub(/[()]/, ""); print $6 }' <<<"$out")
  if [ -n "$jobend" ] && [ -n "$painted" ]; then
    awk -v j="$jobend" -v p="$painted" -v r="$repaint" -v d="$driver" 'BEGIN {
      printf "page job end / tdx-compare = %.2f; goal %.1f ms (1.2 x %d + %.1f), panes painted %.1f ms: %s\n",
             j / d, 1.2 * d + r, d, r, p, (p <= 1.2 * d + r) ? "met" : "missed" }'
  fi
done
