#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one over its
# checked-in corpus plus a bounded number of new inputs. FENWOLD_FUZZ_RUNS sets the
# number of runs (default 2000).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

shopt -s nullglob
targets=(fuzz/*.cpp)
[ ${#targets[@]} -eq 0 ] && exit 0

# Only the fuzz programs are built: each links just the layers it reads through.
build_targets=()
for source in "${targets[@]}"; do
  build_targets+=(--target "fuzz_$(basename "$source" .cpp)")
done
CC=clang CXX=clang++ fenwold_build build-fuzz -DFENWOLD_FUZZ=ON \
  -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${build_targets[@]}"

runs=${FENWOLD_FUZZ_RUNS:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for source in "${targets[@]}"; do
  name=$(basename "$source" .cpp)
  mkdir -p "$work/$name"
  corpus=()
  [ -d "fuzz/corpus/$name" ] && corpus=("fuzz/corpus/$name")
  # An input a few kilobytes long has no business costing more than this; the
  # readers' own limits keep well below it, so a blow-up fails the run. Leaks
  # inside system libraries listed in fuzz/lsan_suppressions.txt do not count.
  echo "fuzz_$name: $runs runs"
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan_suppressions.txt" \
    build-fuzz/bin/fuzz_"$name" -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=512 \
    -artifact_prefix="$work/$name/" "$work/$name" "${corpus[@]}" 2>"$work/$name.log" || {
      tail -n 40 "$work/$name.log"
      echo "fuzz_$name found a failure"
      exit 1
    }
done
echo "fuzz targets: ${#targets[@]} passed, 0 failed"
