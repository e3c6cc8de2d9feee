#!/usr/bin/env bash
# compare-vs-diff.sh [BUILD_DIR] [--quick] [--against OLD_BUILD_DIR] [--no-paint]
#                   [--search plain|avx2|avx512]: times
# tdx-compare against the system's diff and git's histogram diff on a real, heavily changed
# pair and on generated pairs, in one run. Per pair and tool it prints the wall time, the CPU
# time (user and system) and the peak resident memory of the best of three runs (each a
# freshly started process), the hunks
# and changed lines each tool finds, the ratios of tdx-compare to diff, and for the real pair
# and the million-line pair the time the program (`tdx FILE1 FILE2`) takes to paint the
# compare, from its exec (bench/compare/tdx-firstpaint, under xvfb-run).
#
# The real pair: every .py file of two Python standard libraries the machine has (the
# newest and the one two releases before it), concatenated in name order; without two, a
# generated pair with as many scattered hunks (tdx-genpair --kind code, about 100,000 hunks
# on 860,000 lines). --against OLD_BUILD_DIR adds an older build's tdx-compare beside it and
# says whether both compares are the same (the digest of everything the compare shows).
# BUILD_DIR defaults to build/release (bash scripts/build.sh release builds the tools).
# --quick leaves out the million-line pairs; --no-paint leaves out the program; --search
# makes the new build's differ search that way (the first lines name the processor and the
# kind used).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/release"
quick=0 paint=1 old="" search=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --no-paint) paint=0 ;;
    --search) search=(--search "$2"); shift ;;
    --against) old=$(cd "$2" && pwd)/bench/compare/tdx-compare; shift ;;
    *) build=$(cd "$1" && pwd) ;;
  esac
  shift
done
compare="$build/bench/compare/tdx-compare"
gen="$build/bench/compare/tdx-genpair"
firstpaint="$build/bench/compare/tdx-firstpaint"
for tool in "$compare" "$gen" ${old:+"$old"}; do
  [ -x "$tool" ] || { echo "missing $tool: run bash scripts/build.sh release" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 2; }
command -v diff >/dev/null || { echo "missing diff (Debian package diffutils)" >&2; exit 2; }
havegit=1
command -v git >/dev/null || havegit=0
if [ "$paint" -eq 1 ] && { [ ! -x "$firstpaint" ] || ! command -v xvfb-run >/dev/null; }; then
  echo "no $firstpaint or xvfb-run: the program's paint is left out" >&2
  paint=0
fi

echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1); $(uptime | sed 's/.*load/load/')"
printf 'tdx-compare ' && "$compare" --verbose "${search[@]}" /dev/null /dev/null 2>&1 | grep '^search kind used' || true

work=$(mktemp -d "${TMPDIR:-/tmp}/tdx-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
runs=3

# best_of CMD...: runs the command $runs times (output thrown away); prints the wall
# seconds, peak resident KB and CPU seconds (user and system) of the run with the best wall
# time.
best_of() {
  local best="" line i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$work/time" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    line="$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }') $(tail -1 "$work/time" |
      awk '{ printf "%s %.2f", $1, $2 + $3 }')"
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}

# paint_of A B: the best of three times from the program's exec to its paint of the compare.
paint_of() {
  local best="" i ms
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/home" && mkdir -p "$work/home"
    ms=$(HOME="$work/home" timeout 330 xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
      "$firstpaint" "$1" "$2" 2>/dev/null | awk '/^compare-paint-ms/ { print $2 }') || true
    [ -n "$ms" ] || continue
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
  done
  echo "${best:-none}"
}

# "LABEL DIR|LABEL DIR": the newest standard library and the one two releases before it
# (or the next older one); nothing when the machine has fewer than two.
real_pair() {
  local d list=()
  for d in "$HOME"/.pyenv/versions/*/lib/python3.* /usr/local/lib/python3.* /usr/lib/python3.*; do
    [ -f "$d/os.py" ] && list+=("$(basename "$d") $d")
  done
  [ ${#list[@]} -ge 2 ] || return 0
  # One folder per version, newest first.
  mapfile -t list < <(printf '%s\n' "${list[@]}" | sort -t. -k2,2nr -u)
  [ ${#list[@]} -ge 2 ] || return 0
  echo "${list[$((${#list[@]} > 2 ? 2 : 1))]}|${list[0]}"
}

# make_pair SPEC: writes $work/a and $work/b and prints the pair's name. SPEC is "real",
# "LINES PERCENT KIND ENCODING" for the generator, "LINES one" (identical lines but one) or
# "LINES seq" (1..N against N+1..2N) or "LINES same" (one line N times against the same with
# one changed).
make_pair() {
  local lines changed kind enc found
  if [ "$1" = real ]; then
    found=$(real_pair)
    if [ -n "$found" ]; then
      local older=${found%|*} newest=${found#*|}
      find "${older#* }" -name '*.py' -not -path '*/site-packages/*' | LC_ALL=C sort | xargs cat >"$work/a"
      find "${newest#* }" -name '*.py' -not -path '*/site-packages/*' | LC_ALL=C sort | xargs cat >"$work/b"
      echo "real: the ${older%% *} against the ${newest%% *} standard library"
    else
      "$gen" --lines 860000 --changed 17 --kind code --encoding ascii "$work/a" "$work/b"
      echo "real (generated): 860000 lines, hunks at 17% of them"
    fi
    return
  fi
  read -r lines changed kind enc <<<"$1"
  case "$changed" in
    one)
      "$gen" --lines "$lines" --changed 0 --kind text --encoding ascii "$work/a" "$work/b"
      awk -v n=$((lines / 2)) 'NR == n { print "a changed line"; next } { print }' "$work/a" >"$work/b" ;;
    seq)
      seq 1 "$lines" >"$work/a"
      seq $((lines + 1)) $((2 * lines)) >"$work/b" ;;
    same)
      yes "the same line in every row" | head -n "$lines" >"$work/a"
      awk -v n=$((lines / 2)) 'NR == n { print "a changed line"; next } { print }' "$work/a" >"$work/b" ;;
    *)
      "$gen" --lines "$lines" --changed "$changed" --kind "$kind" --encoding "$enc" "$work/a" "$work/b" ;;
  esac
  echo "$1"
}

pairs=(real
  "10000 0.1 text ascii" "10000 1 text ascii" "10000 30 text ascii"
  "100000 0.1 text ascii" "100000 1 text ascii" "100000 30 text ascii"
  "100000 0 alldiff ascii" "100000 1 repeated ascii" "100000 1 text utf8" "100000 1 text utf16"
  "100000 one" "100000 seq" "100000 same"
)
if [ "$quick" -eq 0 ]; then
  pairs+=(
    "1000000 0.1 text ascii" "1000000 1 text ascii" "1000000 30 text ascii"
    "1000000 0 alldiff ascii" "1000000 1 repeated ascii" "1000000 1 text utf8" "1000000 1 text utf16"
    "1000000 one" "1000000 seq" "1000000 same"
  )
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
row() { printf '  %-17s %8s %6s %9s %8s %s\n' "$@"; }

for p in "${pairs[@]}"; do
  name=$(make_pair "$p")
  cat "$work/a" "$work/b" >/dev/null # both from the page cache, for every tool
  echo "== $name ($(wc -l <"$work/a") / $(wc -l <"$work/b") lines)"
  row tool "wall s" "cpu s" "peak KB" hunks "changed lines (file 1 : file 2)"
  read -r tw tk tc < <(best_of "$compare" "${search[@]}" "$work/a" "$work/b")
  out=$("$compare" "${search[@]}" --digest "$work/a" "$work/b" || true)
  status=$(grep '^Pair' <<<"$out")
  blocks=$(sed -n 's/.* - \([0-9]*\) Block(s).*/\1/p' <<<"$status")
  changed=$(sed -n 's/.*diff   \([0-9]* : [0-9]*\) Line(s).*/\1/p' <<<"$status")
  row tdx-compare "$tw" "$tc" "$tk" "$blocks" "$changed"
  if [ -n "$old" ]; then
    read -r ow ok oc < <(best_of "$old" "$work/a" "$work/b")
    same=DIFFERENT
    [ "$(tail -1 <<<"$out")" = "$("$old" --digest "$work/a" "$work/b" | tail -1 || true)" ] && same="the same compare"
    row "tdx-compare (old)" "$ow" "$oc" "$ok" "" "$same; new / old time $(ratio "$tw" "$ow"), cpu $(ratio "$tc" "$oc"), memory $(ratio "$tk" "$ok")"
  fi
  read -r dw dk dc < <(best_of diff "$work/a" "$work/b")
  diff "$work/a" "$work/b" >"$work/out" || true
  row diff "$dw" "$dc" "$dk" "$(grep -c '^[0-9]' "$work/out" || true)" \
    "$(grep -c '^<' "$work/out" || true) : $(grep -c '^>' "$work/out" || true)"
  if [ "$havegit" -eq 1 ]; then
    export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
    read -r gw gk gc < <(best_of git diff --no-index --histogram "$work/a" "$work/b")
    git diff --no-index --histogram -U0 "$work/a" "$work/b" >"$work/out" || true
    row "git --histogram" "$gw" "$gc" "$gk" "$(grep -c '^@@' "$work/out" || true)" \
      "$(grep -c '^-[^-]\|^-$' "$work/out" || true) : $(grep -c '^+[^+]\|^+$' "$work/out" || true)"
  fi
  echo "  tdx-compare / diff: time $(ratio "$tw" "$dw"), cpu $(ratio "$tc" "$dc"), memory $(ratio "$tk" "$dk")"
  if [ "$paint" -eq 1 ] && { [ "$p" = real ] || [ "$p" = "1000000 1 text ascii" ]; }; then
    echo "  tdx FILE1 FILE2, exec to the compare painted: $(paint_of "$work/a" "$work/b") ms"
  fi
done
