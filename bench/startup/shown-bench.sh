#!/usr/bin/env bash
# shown-bench.sh [--runs N] [--other 'COMMAND ...'] [--cpus LIST] [--program TDX] [FILE1 FILE2]
#
# Times a small real pair from the exec until the compare is shown and the program idle, in a
# maximised window under a window manager on an X server of its own, beside a bare toolkit
# frame (the floor) and, with --other, any other program given the same two files (its
# command, split as a shell splits words; the two paths are added at its end). The three
# run in turns, run after run, after one warm-up each. Each run is timed from outside by
# tdx-showntime: until the process's CPU time last grew (wake-ups of under a millisecond
# apart from the work do not count), until its CPU ticks last grew, and until the screen was
# last drawn on. Prints each figure's median, least, most and spread ((most - least) /
# median), and the ratio to the other program pair by pair.
#
# Without files: two versions of argparse.py from the machine's Python libraries, or a close
# pair made from one (every 40th line changed, every 97th dropped).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=5
other=""
cpus=""
program="$root/build/release/bin/tdx"
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --other) other=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) files+=("$1"); shift ;;
  esac
done
timer="$root/build/release/bench/startup/tdx-showntime"
[ -x "$timer" ] || { echo "build first: bash scripts/build.sh release" >&2; exit 2; }

work=$(mktemp -d)
xpid=""; wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ${#files[@]} -eq 0 ]; then
  mapfile -t found < <(ls -1 /usr/lib/python3*/argparse.py /usr/local/lib/python3*/argparse.py \
    "$HOME"/.pyenv/versions/3*/lib/python3*/argparse.py 2>/dev/null | sort -V -u || true)
  if [ ${#found[@]} -ge 2 ] && ! cmp -s "${found[0]}" "${found[-1]}"; then
    files=("${found[0]}" "${found[-1]}")
  elif [ ${#found[@]} -ge 1 ]; then
    cp "${found[0]}" "$work/a.py"
    awk 'NR % 97 == 0 { next } NR % 40 == 0 { print $0 "  # changed"; next } { print }' "${found[0]}" >"$work/b.py"
    files=("$work/a.py" "$work/b.py")
  else
    echo "no pair: give FILE1 FILE2" >&2
    exit 2
  fi
fi
[ ${#files[@]} -eq 2 ] || { echo "give two files" >&2; exit 2; }

# An X server and a window manager of its own; the manager maximises every new window.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="*"><maximized>true</maximized></application>
  </applications>
</openbox_config>
EOF
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >"$work/x.log" 2>&1 &
xpid=$!
display=""
for _ in $(seq 100); do
  display=$(tr -dc 0-9 <"$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=":$display"
openbox --config-file "$work/rc.xml" >"$work/wm.log" 2>&1 &
wmpid=$!
sleep 1

mkdir -p "$work/home"
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
read -r -a otherwords <<<"$other"
names=(floor program)
[ -n "$other" ] && names+=(other)

run() { # name -> one line of figures
  case "$1" in
    floor) "${pin[@]}" "$timer" -- "$timer" --bare-frame ;;
    program) HOME="$work/home" "${pin[@]}" "$timer" -- "$program" "${files[@]}" ;;
    other) "${pin[@]}" "$timer" -- "${otherwords[@]}" "${files[@]}" ;;
  esac
}

echo "pair: ${files[0]} ($(wc -l <"${files[0]}") lines), ${files[1]} ($(wc -l <"${files[1]}") lines)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors${cpus:+, runs pinned to $cpus}"
for name in "${names[@]}"; do run "$name" >/dev/null; done # warm-up; fills the program's HOME
for i in $(seq "$runs"); do
  for name in "${names[@]}"; do
    echo "$i $(run "$name")" >>"$work/$name"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

stats() { # file, field name -> median least most spread%
  awk -v key="$2" '{ for (i = 2; i < NF; i++) if ($i == key) print $(i + 1) }' "$1" | sort -n |
    awk '{ a[NR] = $1 } END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2;
      printf "%8.1f %8.1f %8.1f %6.0f%%", m, a[1], a[NR], (m > 0 ? (a[NR] - a[1]) * 100 / m : 0) }'
}
printf '%-10s %-15s %8s %8s %8s %7s\n' "" "figure (ms)" median least most spread
for name in "${names[@]}"; do
  for key in cpu-idle-ms ticks-idle-ms painted-ms cpu-ms; do
    printf '%-10s %-15s %s\n' "$name" "$key" "$(stats "$work/$name" "$key")"
  done
done
if [ -n "$other" ]; then
  for key in cpu-idle-ms ticks-idle-ms painted-ms; do
    paste -d' ' "$work/program" "$work/other" | awk -v key="$key" '{
        n = 0; for (i = 2; i <= NF; i++) if ($i == key) v[++n] = $(i + 1); print v[1] / v[2] }' | sort -n |
      awk -v key="$key" '{ a[NR] = $1 } END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2;
        printf "program / other, %-13s median %.2f  least %.2f  most %.2f\n", key, m, a[1], a[NR] }'
  done
fi
