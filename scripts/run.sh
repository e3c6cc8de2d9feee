#!/usr/bin/env bash
# run.sh [FILE1 FILE2]: installs what building and running need and is missing, builds the
# program (not the tests), and starts Tandemix.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" release --program
exe="$root/build/release/bin/tdx"
# Through sudo, the program runs as the user who asked for it, with that user's options.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  exec sudo -u "$SUDO_USER" -- "$exe" "$@"
fi
exec "$exe" "$@"
