#!/usr/bin/env bash
# includes.sh [BASE]: compiles source files of every target (program, tests, benchmarks, fuzz
# targets) each on its own includes, as a plain cmake build does, syntax only, and names each
# that does not include what it uses: the scripts' builds compile batches of files as one
# source over precompiled headers, under which such a file still builds. Without BASE every
# file (some 2 s of a processor each); with BASE (a commit) the files that can have changed
# since it (scripts/includes.py). TDX_JOBS sets how many compile at once.
# includes.sh --record: every file, and when none fails on a tree without changes, the commit
# goes into .ci/includes-checked, from which CI checks (commit that file).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
record=
if [ "${1:-}" = --record ]; then
  record=1
  shift
  [ $# -eq 0 ] || { echo "usage: includes.sh [BASE] | --record" >&2; exit 2; }
  # What is recorded is a commit: the files checked must be that commit's.
  if [ -n "$(git -C "$root" status --porcelain)" ]; then
    echo "includes.sh --record: the tree has changes; commit or stash them first" >&2
    exit 2
  fi
fi
dir="$root/build/includes"
bash "$root/scripts/deps.sh" --tests
source "$root/scripts/lib.sh"
trap keep_owner EXIT
echo "== includes${1:+ (since $1)}"
cmake -S "$root" -B "$dir" -G Ninja -DTDX_BUILD_TESTS=ON -DTDX_BUILD_BENCH=ON -DTDX_BUILD_FUZZ=ON \
  -DTDX_PCH=OFF -DTDX_PCH_TESTS=OFF -DTDX_UNITY_SOURCES=OFF -DTDX_UNITY_TESTS=OFF >/dev/null
python3 "$root/scripts/includes.py" "$dir/compile_commands.json" "$root" "${TDX_JOBS:-$(nproc)}" "$@"
if [ -n "$record" ]; then
  git -C "$root" rev-parse HEAD > "$root/.ci/includes-checked"
  echo "every file of $(git -C "$root" rev-parse --short HEAD) checked: .ci/includes-checked records it"
fi
