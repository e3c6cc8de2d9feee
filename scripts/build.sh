#!/usr/bin/env bash
# build.sh [release|address|thread]: configures and builds into build/<kind>.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  address|thread) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDX_SANITIZE="$kind" -DTDX_BUILD_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|address|thread]" >&2; exit 2 ;;
esac
dir="$root/build/$kind"
# Built as root (sudo): give build/ the checkout's owner, so that a later run without sudo
# can still write it.
keep_owner() {
  if [ "$(id -u)" -eq 0 ] && [ -d "$root/build" ]; then
    local owner
    owner=$(stat -c %u:%g "$root")
    [ "$owner" = 0:0 ] || chown -R "$owner" "$root/build" || true
  fi
}
trap keep_owner EXIT
cmake -S "$root" -B "$dir" -G Ninja -DTDX_WERROR=ON "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
