#!/usr/bin/env bash
# Fails when a source file does not compile on its own. The unity batches of
# run.sh and test.sh compile a folder's files together, so a file that uses a
# header without including it builds there as long as an earlier file of its
# batch includes that header; a build without batches (a packager's, an IDE's)
# then stops. Here every file is compiled alone, as that build compiles it, but
# only as far as its syntax (-fsyntax-only), in parallel.
#
#   scripts/check_includes.sh [BUILD_DIR]     (default: build)
#
# BUILD_DIR is a built tree: the catalog header it generated serves the check.
# The compile commands come from build-includes/, configured here without unity
# batches, with the tests and the benchmarks; nothing is built there.
# FENWOLD_CHECK_JOBS sets how many files compile at once (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${1:-build}
tree=build-includes
if [ ! -d "$build/generated" ]; then
  echo "check_includes: $build/generated is missing; build $build first" >&2
  exit 1
fi
build=$(cd "$build" && pwd)

# The manifest of the built tree stands in for this tree's sample data, which
# is never generated here.
configure=(-DCMAKE_UNITY_BUILD=OFF -DFENWOLD_BUILD_TESTS=ON -DFENWOLD_BUILD_BENCH=ON
  -DFENWOLD_CATALOG_MANIFEST="$build/bin/properties/resources.xml")
[ -f "$tree/CMakeCache.txt" ] || configure+=(-G Ninja)
cmake -S . -B "$tree" "${configure[@]}" >/dev/null
rm -rf "$tree/generated"
cp -r "$build/generated" "$tree/generated"

list="$tree/compile_commands.txt"
cmake -DCOMMANDS="$tree/compile_commands.json" -DOUT="$list" -P scripts/list_compile_commands.cmake

# check_one LINE: compiles one file of the list; prints its errors when it
# fails.
check_one() {
  local directory source command output
  IFS=$'\t' read -r directory source command <<<"$1"
  if ! output=$(cd "$directory" && eval "$command -fsyntax-only" 2>&1); then
    printf '%s does not compile on its own:\n%s\n\n' "$source" "$output"
    return 1
  fi
}
export -f check_one

jobs=${FENWOLD_CHECK_JOBS:-$(fenwold_jobs)}
if ! xargs -d '\n' -n 1 -P "$jobs" bash -c 'check_one "$1"' _ <"$list"; then
  echo "check_includes: some files do not compile on their own (see above)" >&2
  exit 1
fi
echo "check_includes: $(wc -l <"$list") files compile on their own"
