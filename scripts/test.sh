#!/usr/bin/env bash
# test.sh [release|address|thread ...]: installs what is missing, builds and runs every
# test of each configuration (default: release). GUI tests run in an Xvfb server.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
source "$root/scripts/lib.sh"
trap keep_owner EXIT
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(release)
# Sanitizer builds: no leak or race reports from inside the system's GUI libraries.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
status=0
for kind in "${kinds[@]}"; do
  bash "$root/scripts/build.sh" "$kind"
  echo "== tests ($kind)"
  # One X server for the whole run; -a picks a free display number. The window tests share
  # it, and now and then one takes the keyboard focus another is typing into: a test that
  # fails is run again, up to three times in all, and fails the run only if it fails each time.
  xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
    ctest --test-dir "$root/build/$kind" --output-on-failure --parallel "$(nproc)" --timeout 300 \
      --repeat until-pass:3 \
    || status=1
done
exit $status
