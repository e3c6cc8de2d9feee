#!/usr/bin/env bash
# scroll-bench.sh [--runs N] [--lines N] [--against OTHER_TDX] [--keep DIR] [--perf DIR] [--verbose]
#
# Times scrolling in the real program: a fresh start on a generated pair (1% of the lines
# changed, 1,000,000 lines by default) on an X server of its own at 1600x1200 with a window
# manager, the main window filling the screen, a click on the first file pane, then four
# sequences sent through the X server as a user's keys and wheel:
#   down    Down x200, one every 10 ms (2.0 s of sending)
#   page    Page Down x50, as fast as they can be sent
#   wheel   100 wheel notches down over the first file pane, as fast as they can be sent
#   next    next difference (F3) x30, as fast as they can be sent
# Each is timed from its first key to idle: the CPU time of the program and of the X server
# (which draws what the program asks) still for 0.5 s (no 10 ms step with 1 ms of it); the
# figure ends where the last busy step ended. Each program (the build's own, and with --against another tdx binary, that
# one beside it) is started fresh N times (3); the best of the runs is printed, with the time
# the Down keys took to send (on a loaded machine the 10 ms steps stretch, and an X server
# kept busy by the program delays them too), and every run
# with --verbose. --keep DIR keeps a screenshot after each sequence there; --perf DIR records
# a profile of each sequence there (perf record with stacks unwound from debug information;
# use it with --runs 1).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tdx="$root/build/release/bin/tdx"
genpair="$root/build/release/bench/compare/tdx-genpair"
runs=3
lines=1000000
against=""
keep=""
verbose=0
perfdir=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --verbose) verbose=1; shift ;;
    --perf) perfdir=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "scroll-bench: $tool is needed" >&2; exit 2; }
done
[ -x "$tdx" ] || { echo "scroll-bench: build the release build first ($tdx)" >&2; exit 2; }

work=$(mktemp -d)
xpid=""; wmpid=""; apid=""
cleanup() {
  for p in $apid $wmpid $xpid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$genpair" --lines "$lines" --changed 1 "$work/a.txt" "$work/b.txt" >/dev/null

# The X server picks a free display and says which.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
display=""
for _ in $(seq 200); do
  if read -r -t 0.05 display <&3 && [ -n "$display" ]; then break; fi
done
[ -n "$display" ] || { echo "scroll-bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
wmpid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done

# Microseconds now, and CPU nanoseconds of every thread of a process, into variables (no
# forks: the poll must not load the machine it measures).
# A pipe that never brings anything: reading it with a timeout is a sleep without a fork.
exec 4<> <(:)
now_us() { us=${EPOCHREALTIME/./}; }
cpu_of() {
  local f v rest
  ns=0
  for f in /proc/"$1"/task/*/schedstat; do
    read -r v rest <"$f" 2>/dev/null || continue
    ns=$((ns + v))
  done
}
# Waits until the program and the X server are idle: no 10 ms step in which their CPU grew by
# 1 ms or more (a timer's wake costs less) for 0.5 s. Sets `busy_end` to the end of the last
# busy step, in microseconds.
wait_idle() {
  local pid=$1 last total
  cpu_of "$pid"; total=$ns; cpu_of "$xpid"; total=$((total + ns)); last=$total
  now_us; busy_end=$us
  while :; do
    read -rt 0.01 -u 4 _ || true
    now_us
    cpu_of "$pid"; total=$ns; cpu_of "$xpid"; total=$((total + ns))
    if [ $((total - last)) -ge 1000000 ]; then
      busy_end=$us
    elif [ $((us - busy_end)) -ge 500000 ]; then
      return
    fi
    last=$total
  done
}
seconds() { printf '%d.%02d' $(($1 / 1000000)) $(($1 % 1000000 / 10000)); }

# One fresh start: prints "down page wheel next sent" in seconds (sent: the Down keys' sending).
one_run() {
  local program=$1 home="$work/home" win geometry x y t0 t1 out=() sent=""
  rm -rf "$home"; mkdir -p "$home"
  HOME="$home" TMPDIR="$home" "$program" "$work/a.txt" "$work/b.txt" >"$work/tdx.log" 2>&1 &
  apid=$!
  win=""
  for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --pid "$apid" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "scroll-bench: no window" >&2; exit 1; }
  xdotool windowmove --sync "$win" 0 0 >/dev/null 2>&1 || true
  xdotool windowsize --sync "$win" 100% 100% >/dev/null 2>&1 || true
  wait_idle "$apid"
  # The first file pane: a quarter across the screen, a third down.
  x=400; y=400
  xdotool mousemove --sync "$x" "$y" click 1
  wait_idle "$apid"

  local downs=() pages=() nexts=()
  for _ in $(seq 200); do downs+=(Down); done
  for _ in $(seq 50); do pages+=(Next); done
  for _ in $(seq 30); do nexts+=(F3); done

  # Each sequence from its first key to idle.
  timed() { # name, command...
    local name=$1 t0; shift
    local perf=""
    if [ -n "$perfdir" ]; then
      perf record -q --call-graph dwarf,16384 -F 1000 -p "$apid" -o "$perfdir/$name.data" >/dev/null 2>&1 &
      perf=$!
      sleep 0.5
    fi
    now_us; t0=$us
    "$@"
    now_us; [ -n "$sent" ] || sent=$(seconds $((us - t0)))
    wait_idle "$apid"
    if [ -n "$perf" ]; then kill -INT "$perf"; wait "$perf" || true; fi
    out+=("$(seconds $((busy_end - t0)))")
    [ -z "$keep" ] || import -window root "$keep/$(basename "$(dirname "$(dirname "$program")")")-$name.png" 2>/dev/null || true
  }
  timed down xdotool key --delay 10 "${downs[@]}"
  timed page xdotool key --delay 1 "${pages[@]}"
  xdotool mousemove --sync "$x" "$y"; wait_idle "$apid"
  timed wheel xdotool click --repeat 100 --delay 1 5
  timed next xdotool key --delay 1 "${nexts[@]}"

  kill "$apid" 2>/dev/null || true
  wait "$apid" 2>/dev/null || true
  apid=""
  echo "${out[*]} $sent"
}

best() { # column, file
  awk -v c="$1" 'NR == 1 || $c < m { m = $c } END { printf "%.2f", m }' "$2"
}

programs=("$tdx")
[ -z "$against" ] || programs+=("$against")
: >"$work/names"
for p in "${programs[@]}"; do : >"$work/r.$(echo "$p" | md5sum | cut -c1-8)"; done
# Runs alternate between the programs, so a load that comes and goes falls on both.
for r in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    f="$work/r.$(echo "$p" | md5sum | cut -c1-8)"
    res=$(one_run "$p")
    echo "$res" >>"$f"
    [ "$verbose" = 0 ] || echo "run $r $p: $res"
  done
done

echo "processor: $(lscpu | awk -F: '/Model name/ { gsub(/^ +/, "", $2); print $2; exit }'), $lines lines, best of $runs"
printf '%-50s %10s %10s %10s %10s %10s\n' "seconds from the first key to idle" "Down x200" "PgDn x50" "wheel x100" "next x30" "Down sent"
for p in "${programs[@]}"; do
  f="$work/r.$(echo "$p" | md5sum | cut -c1-8)"
  printf '%-50s %10s %10s %10s %10s %10s\n' "$p" "$(best 1 "$f")" "$(best 2 "$f")" "$(best 3 "$f")" "$(best 4 "$f")" "$(best 5 "$f")"
done
