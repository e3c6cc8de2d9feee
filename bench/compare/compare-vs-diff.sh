#!/usr/bin/env bash
# compare-vs-diff.sh [BUILD_DIR] [--quick]: times tdx-compare against the system's diff
# (diff a b >/dev/null) on generated pairs in one run, and prints the time ratio and both
# peak resident memories. BUILD_DIR defaults to build/release (bash scripts/build.sh
# release builds the tools). --quick leaves out the million-line pairs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/release"
quick=0
for a in "$@"; do
  case "$a" in
    --quick) quick=1 ;;
    *) build=$(cd "$a" && pwd) ;;
  esac
done
compare="$build/bench/compare/tdx-compare"
gen="$build/bench/compare/tdx-genpair"
for tool in "$compare" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: run bash scripts/build.sh release" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 2; }
command -v diff >/dev/null || { echo "missing diff (Debian package diffutils)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tdx-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=3

# best_of CMD...: runs the command $runs times (output thrown away); prints the best wall
# time in seconds and the peak resident memory (KB) of that run.
best_of() {
  local best="" best_kb=0 i start end s kb
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/mem" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    s=$(( (end - start) / 1000 ))
    kb=$(tail -1 "$work/mem")
    if [ -z "$best" ] || [ "$s" -lt "$best" ]; then best=$s; best_kb=$kb; fi
  done
  printf '%d.%06d %s\n' $((best / 1000000)) $((best % 1000000)) "$best_kb"
}

pairs=(
  "10000 0.1 text ascii" "10000 1 text ascii" "10000 30 text ascii"
  "100000 0.1 text ascii" "100000 1 text ascii" "100000 30 text ascii"
  "100000 0 alldiff ascii" "100000 1 repeated ascii" "100000 1 text utf8" "100000 1 text utf16"
)
if [ "$quick" -eq 0 ]; then
  pairs+=(
    "1000000 0.1 text ascii" "1000000 1 text ascii" "1000000 30 text ascii"
    "1000000 0 alldiff ascii" "1000000 1 repeated ascii" "1000000 1 text utf8" "1000000 1 text utf16"
  )
fi

printf '%-30s %9s %9s %7s %10s %10s %7s\n' "pair" "tdx s" "diff s" "ratio" "tdx KB" "diff KB" "mem x"
for p in "${pairs[@]}"; do
  read -r lines changed kind enc <<<"$p"
  "$gen" --lines "$lines" --changed "$changed" --kind "$kind" --encoding "$enc" "$work/a" "$work/b"
  cat "$work/a" "$work/b" >/dev/null # both from the page cache, for both tools
  read -r ts tk < <(best_of "$compare" "$work/a" "$work/b")
  read -r ds dk < <(best_of diff "$work/a" "$work/b")
  ratio=$(awk -v a="$ts" -v b="$ds" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  memx=$(awk -v a="$tk" -v b="$dk" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-30s %9.3f %9.3f %7s %10s %10s %7s\n' "$lines $changed% $kind $enc" "$ts" "$ds" "$ratio" "$tk" "$dk" "$memx"
done
