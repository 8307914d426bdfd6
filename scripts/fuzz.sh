#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one over its
# checked-in corpus plus a bounded number of new inputs, with its dictionary
# fuzz/<name>.dict when it has one. FENWOLD_FUZZ_RUNS sets the number of runs
# (default 2000).
#
#   scripts/fuzz.sh [build|run]     (default: both)
#
# FENWOLD_CATALOG_MANIFEST, when set, names the resource manifest of a build that
# generated the sample data, so that this tree need not generate it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

shopt -s nullglob
targets=(fuzz/*.cpp)
[ ${#targets[@]} -eq 0 ] && exit 0
step=${1:-all}

if [ "$step" = all ] || [ "$step" = build ]; then
  # Only the fuzz programs are built: each links just the layers it reads through.
  build_targets=()
  for source in "${targets[@]}"; do
    build_targets+=(--target "fuzz_$(basename "$source" .cpp)")
  done
  manifest=()
  [ -n "${FENWOLD_CATALOG_MANIFEST:-}" ] && manifest=(-DFENWOLD_CATALOG_MANIFEST="$FENWOLD_CATALOG_MANIFEST")
  CC=clang CXX=clang++ fenwold_build build-fuzz -DFENWOLD_FUZZ=ON \
    -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${manifest[@]}" "${build_targets[@]}"
fi
[ "$step" = build ] && exit 0

runs=${FENWOLD_FUZZ_RUNS:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one target; its output stays in $work/<name>.log.
fuzz_one() {
  local name=$1
  mkdir -p "$work/$name"
  local corpus=()
  [ -d "fuzz/corpus/$name" ] && corpus=("fuzz/corpus/$name")
  # A target's dictionary (fuzz/<name>.dict) gives the mutations its keywords.
  local dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  # An input a few kilobytes long has no business costing more than this; the
  # readers' own limits keep well below it, so a blow-up fails the run. The run
  # count bounds the work; the time bound catches a hang.
  timeout --kill-after=10 900 build-fuzz/bin/fuzz_"$name" "${dict[@]}" -runs="$runs" -max_len=65536 \
    -timeout=10 -rss_limit_mb=512 -artifact_prefix="$work/$name/" "$work/$name" "${corpus[@]}" \
    >"$work/$name.log" 2>&1
}

# The targets run side by side, as many at once as there are cores; each
# leaves its exit status in $work/<name>.status.
names=()
for source in "${targets[@]}"; do
  name=$(basename "$source" .cpp)
  names+=("$name")
  echo "fuzz_$name: $runs runs"
  (
    status=0
    fuzz_one "$name" || status=$?
    echo "$status" >"$work/$name.status"
  ) &
  while [ "$(jobs -rp | wc -l)" -ge "$(fenwold_jobs)" ]; do
    wait -n || true
  done
done
wait
failed=()
for name in "${names[@]}"; do
  if [ "$(cat "$work/$name.status")" != 0 ]; then
    tail -n 40 "$work/$name.log"
    echo "fuzz_$name found a failure or did not end within 900 s"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets: ${#failed[@]} failed: ${failed[*]}"
  exit 1
fi
echo "fuzz targets: ${#targets[@]} passed, 0 failed"
