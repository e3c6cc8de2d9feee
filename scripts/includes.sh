#!/usr/bin/env bash
# includes.sh [BASE]: compiles source files of every target (program, tests, benchmarks, fuzz
# targets) each on its own includes, as a plain cmake build does, syntax only, and names each
# that does not include what it uses: the scripts' builds compile batches of files as one
# source over precompiled headers, under which such a file still builds. Without BASE every
# file (some 2 s of a processor each); with BASE (a commit) the files that can have changed
# since it (scripts/includes.py). TDX_JOBS sets how many compile at once.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir="$root/build/includes"
bash "$root/scripts/deps.sh" --tests
source "$root/scripts/lib.sh"
trap keep_owner EXIT
echo "== includes${1:+ (since $1)}"
cmake -S "$root" -B "$dir" -G Ninja -DTDX_BUILD_TESTS=ON -DTDX_BUILD_BENCH=ON -DTDX_BUILD_FUZZ=ON \
  -DTDX_PCH=OFF -DTDX_PCH_TESTS=OFF -DTDX_UNITY_SOURCES=OFF -DTDX_UNITY_TESTS=OFF >/dev/null
python3 "$root/scripts/includes.py" "$dir/compile_commands.json" "$root" "${TDX_JOBS:-$(nproc)}" "$@"
