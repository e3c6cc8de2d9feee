#!/usr/bin/env bash
# fuzz.sh TARGET [SECONDS]: builds fuzz-TARGET with clang, libFuzzer and ASan+UBSan into
# build/fuzz and searches for faults for SECONDS (default 60). New inputs go to
# build/fuzz/corpus/TARGET; a crashing input is written to build/fuzz/ as crash-*.
# Add a crashing input (minimised) to fuzz/corpus/TARGET with the fix, so the tests replay it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?usage: fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
dir="$root/build/fuzz"
command -v clang++ >/dev/null || { echo "fuzz.sh needs clang (Debian: clang libclang-rt-14-dev)" >&2; exit 2; }
# Every library gets coverage counters, so the search is guided by the code under test.
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DTDX_SANITIZE=address -DTDX_FUZZ_ENGINE=libfuzzer -DTDX_BUILD_TESTS=OFF -DTDX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz-$target"
binary=$(find "$dir/fuzz" -name "fuzz-$target" -type f -perm -u+x | head -n1)
mkdir -p "$dir/corpus/$target"
seeds=()
[ -d "$root/fuzz/corpus/$target" ] && seeds=("$root/fuzz/corpus/$target")
cd "$dir"
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$dir/corpus/$target" "${seeds[@]}"
