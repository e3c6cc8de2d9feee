#!/usr/bin/env bash
# compare-vs-diff.sh [BUILD_DIR] [--quick]: times tdx-compare against the system's diff
# (diff a b >/dev/null) on generated pairs in one run. Per pair and tool it prints the wall,
# user and system time, the minor page faults and the peak resident memory of the best of
# three runs (each a freshly started process), and the ratios of tdx-compare to diff.
# BUILD_DIR defaults to build/release (bash scripts/build.sh release builds the tools).
# --quick leaves out the million-line pairs.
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

# best_of CMD...: runs the command $runs times (output thrown away); prints wall, user and
# system seconds, minor faults and peak resident KB of the run with the best wall time.
best_of() {
  local best="" line i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%U %S %R %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    line="$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }') $(tail -1 "$work/time")"
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}

# make_pair SPEC: writes $work/a and $work/b. SPEC is "LINES PERCENT KIND ENCODING" for the
# generator, or "LINES one" (identical lines but one) or "LINES seq" (1..N against N+1..2N).
make_pair() {
  local lines changed kind enc
  read -r lines changed kind enc <<<"$1"
  case "$changed" in
    one)
      "$gen" --lines "$lines" --changed 0 --kind text --encoding ascii "$work/a" "$work/b"
      awk -v n=$((lines / 2)) 'NR == n { print "a changed line"; next } { print }' "$work/a" >"$work/b" ;;
    seq)
      seq 1 "$lines" >"$work/a"
      seq $((lines + 1)) $((2 * lines)) >"$work/b" ;;
    *)
      "$gen" --lines "$lines" --changed "$changed" --kind "$kind" --encoding "$enc" "$work/a" "$work/b" ;;
  esac
}

pairs=(
  "10000 0.1 text ascii" "10000 1 text ascii" "10000 30 text ascii"
  "100000 0.1 text ascii" "100000 1 text ascii" "100000 30 text ascii"
  "100000 0 alldiff ascii" "100000 1 repeated ascii" "100000 1 text utf8" "100000 1 text utf16"
  "100000 one" "100000 seq"
)
if [ "$quick" -eq 0 ]; then
  pairs+=(
    "1000000 0.1 text ascii" "1000000 1 text ascii" "1000000 30 text ascii"
    "1000000 0 alldiff ascii" "1000000 1 repeated ascii" "1000000 1 text utf8" "1000000 1 text utf16"
    "1000000 one" "1000000 seq"
  )
fi

printf '%-26s | %-38s | %-38s | %s\n' "" "tdx-compare" "diff" "tdx / diff"
printf '%-26s | %6s %6s %6s %8s %8s | %6s %6s %6s %8s %8s | %5s %5s %5s %5s\n' "pair" \
  "wall" "user" "sys" "faults" "peak KB" "wall" "user" "sys" "faults" "peak KB" "time" "sys" "flts" "mem"
for p in "${pairs[@]}"; do
  make_pair "$p"
  cat "$work/a" "$work/b" >/dev/null # both from the page cache, for both tools
  read -r tw tu ts tf tk < <(best_of "$compare" "$work/a" "$work/b")
  read -r dw du ds df dk < <(best_of diff "$work/a" "$work/b")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
  printf '%-26s | %6.3f %6.2f %6.2f %8d %8d | %6.3f %6.2f %6.2f %8d %8d | %5s %5s %5s %5s\n' "$p" \
    "$tw" "$tu" "$ts" "$tf" "$tk" "$dw" "$du" "$ds" "$df" "$dk" \
    "$(ratio "$tw" "$dw")" "$(ratio "$ts" "$ds")" "$(ratio "$tf" "$df")" "$(ratio "$tk" "$dk")"
done
