#!/usr/bin/env bash
# build.sh [release|address|thread] [--program]: configures and builds into build/<kind>;
# with --program only the program (no tests, benchmarks or fuzz targets, none of whose
# packages it needs).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-release}
# Before the kind's own switches, which may leave some out again.
parts=(-DTDX_BUILD_TESTS=ON -DTDX_BUILD_BENCH=ON -DTDX_BUILD_FUZZ=ON)
case "${2:-}" in
  --program) parts=(-DTDX_BUILD_TESTS=OFF -DTDX_BUILD_BENCH=OFF -DTDX_BUILD_FUZZ=OFF) ;;
  "") ;;
  *) echo "usage: build.sh [release|address|thread] [--program]" >&2; exit 2 ;;
esac
case "$kind" in
  # Release: every target precompiles its toolkit and standard headers too; a file that does
  # not include what it uses is found by scripts/includes.sh, as a plain cmake build finds it.
  release) args=(-DCMAKE_BUILD_TYPE=Release -DTDX_WERROR=ON -DTDX_PCH=ON) ;;
  # Sanitizer builds at -O1 with line tables only: half the compile time of -O2 -g, and the
  # reports still name file and line. Their warnings are not fatal: GCC 12 misreads string
  # copies as out of bounds under the instrumentation; the release build keeps -Werror.
  # Each target's toolkit and standard headers are compiled once (precompiled headers).
  address|thread) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDX_SANITIZE="$kind" -DTDX_BUILD_BENCH=OFF -DTDX_WERROR=OFF -DTDX_PCH=ON
                        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG") ;;
  *) echo "usage: build.sh [release|address|thread] [--program]" >&2; exit 2 ;;
esac
dir="$root/build/$kind"
source "$root/scripts/lib.sh"
trap keep_owner EXIT
# Every kind compiles the files of each library and test program a few at a time as one
# source: a file spent most of its compile on the same headers, and the builds took a fifth of
# the time so. A plain cmake build keeps one file a source, so a missing include shows there.
cmake -S "$root" -B "$dir" -G Ninja "${parts[@]}" "${args[@]}" -DTDX_UNITY_SOURCES=ON -DTDX_UNITY_TESTS=ON >/dev/null
# TDX_JOBS: fewer compilers at once where several builds share the machine.
cmake --build "$dir" --parallel "${TDX_JOBS:-$(nproc)}"
