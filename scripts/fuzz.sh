#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one over its
# checked-in corpus plus new inputs, with its dictionary fuzz/<name>.dict when it
# has one, under a 512 MB memory cap (an input that blows up memory fails).
#
#   scripts/fuzz.sh [build|run] [NAME...]     (default: both, every target)
#
# NAME picks targets by their fuzz/NAME.cpp (e.g. particle_templates picture_jpeg);
# without one, every target runs.
#
# How long each target runs:
#   FENWOLD_FUZZ_RUNS=N      N new inputs per target (default 2000), as the tests do.
#   FENWOLD_FUZZ_SECONDS=S   S seconds per target instead (libFuzzer's
#                            -max_total_time), for a soak, e.g.
#                              FENWOLD_FUZZ_SECONDS=300 scripts/fuzz.sh run
#                            runs every target for five minutes. The targets run
#                            side by side, as many at once as there are cores, so
#                            the whole run takes S x (targets / cores) rounded up.
#   FENWOLD_FUZZ_SOAK=1      lets inputs grow to 256 KB from the start (libFuzzer's
#                            -len_control=0), so the soak meets the large inputs
#                            whose cost must grow with their size and not its
#                            square; an input that takes more than 10 s still fails.
#                            The soak runs on a tree built at -O1 for its inputs per
#                            second (the usual tree is built at -O0, compiled in
#                            under half the time): give it to the build as well, e.g.
#                              FENWOLD_FUZZ_SOAK=1 FENWOLD_FUZZ_SECONDS=300 scripts/fuzz.sh
#
# A target that fails leaves its log and its failing input in
# build-fuzz/findings/<name>/; the script exits non-zero.
#
# FENWOLD_CATALOG_MANIFEST, when set, names the resource manifest of a build that
# generated the sample data, so that this tree need not generate it again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

shopt -s nullglob
step=${1:-all}
[ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then
  targets=()
  for name in "$@"; do
    [ -f "fuzz/$name.cpp" ] || { echo "no fuzz target fuzz/$name.cpp" >&2; exit 2; }
    targets+=("fuzz/$name.cpp")
  done
else
  targets=(fuzz/*.cpp)
fi
[ ${#targets[@]} -eq 0 ] && exit 0

if [ "$step" = all ] || [ "$step" = build ]; then
  # Only the fuzz programs are built: each links just the layers it reads through.
  build_targets=()
  for source in "${targets[@]}"; do
    build_targets+=(--target "fuzz_$(basename "$source" .cpp)")
  done
  manifest=()
  [ -n "${FENWOLD_CATALOG_MANIFEST:-}" ] && manifest=(-DFENWOLD_CATALOG_MANIFEST="$FENWOLD_CATALOG_MANIFEST")
  optimize=OFF
  [ "${FENWOLD_FUZZ_SOAK:-0}" = "1" ] && optimize=ON
  CC=clang CXX=clang++ fenwold_build build-fuzz -DFENWOLD_FUZZ=ON -DFENWOLD_FUZZ_OPTIMIZE="$optimize" \
    -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${manifest[@]}" "${build_targets[@]}"
fi
[ "$step" = build ] && exit 0

# The length of each target's run: a number of inputs, or a time. The outer time
# bound only catches a hang, so it leaves room for the corpus and the last input.
if [ -n "${FENWOLD_FUZZ_SECONDS:-}" ]; then
  [[ "$FENWOLD_FUZZ_SECONDS" =~ ^[1-9][0-9]*$ ]] || { echo "FENWOLD_FUZZ_SECONDS: whole seconds" >&2; exit 2; }
  length=(-max_total_time="$FENWOLD_FUZZ_SECONDS")
  described="$FENWOLD_FUZZ_SECONDS s"
  limit=$((FENWOLD_FUZZ_SECONDS + 300))
else
  runs=${FENWOLD_FUZZ_RUNS:-2000}
  length=(-runs="$runs")
  described="$runs runs"
  limit=900
fi
# The longest input a target is given: a few tens of kilobytes by default, and in a
# soak up to 256 KB, offered at once instead of grown slowly.
input_length=(-max_len=65536)
if [ "${FENWOLD_FUZZ_SOAK:-0}" = "1" ]; then
  if ! grep -q '^FENWOLD_FUZZ_OPTIMIZE:BOOL=ON$' build-fuzz/CMakeCache.txt 2>/dev/null; then
    echo "a soak runs on a tree built at -O1: FENWOLD_FUZZ_SOAK=1 scripts/fuzz.sh build" >&2
    exit 2
  fi
  input_length=(-max_len=262144 -len_control=0)
  described+=", inputs up to 256 KB"
fi
# A picture inside the pixel bound may hold some 320 MB while it decodes (a
# progressive JPEG at 4:4:4 keeps every coefficient beside the pixels);
# AddressSanitizer's quarantine of freed memory, 256 MB by default, would count
# against the same 512 MB, so it is kept small.
export ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
findings=build-fuzz/findings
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
  # No input, even one of 256 KB, has any business costing more than 10 s or
  # 512 MB; the readers' own limits keep well below it, so a blow-up fails the
  # run. The run count or time bounds the work; the outer time bound catches a hang.
  timeout --kill-after=10 "$limit" build-fuzz/bin/fuzz_"$name" "${dict[@]}" "${length[@]}" "${input_length[@]}" \
    -timeout=10 -rss_limit_mb=512 -print_final_stats=1 -artifact_prefix="$work/$name/" "$work/$name" "${corpus[@]}" \
    >"$work/$name.log" 2>&1
}

# The targets run side by side, as many at once as there are cores; each
# leaves its exit status in $work/<name>.status.
names=()
for source in "${targets[@]}"; do
  name=$(basename "$source" .cpp)
  names+=("$name")
  echo "fuzz_$name: $described"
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
    rm -rf "${findings:?}/$name"
    mkdir -p "$findings/$name"
    cp "$work/$name.log" "$findings/$name/"
    # libFuzzer names a failing input after its kind: crash-, leak-, oom-, timeout-.
    for input in "$work/$name"/{crash,leak,oom,timeout}-*; do
      cp "$input" "$findings/$name/"
    done
    echo "fuzz_$name found a failure or did not end within $limit s (log and inputs in $findings/$name/)"
    failed+=("$name")
  else
    # How much it ran and the most memory it held.
    runs_done=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || true)
    peak=$(grep -ao 'stat::peak_rss_mb: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz_$name: ${runs_done:-?} inputs, peak ${peak:-?} MB resident"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets: ${#failed[@]} failed: ${failed[*]}"
  exit 1
fi
echo "fuzz targets: ${#targets[@]} passed, 0 failed"
