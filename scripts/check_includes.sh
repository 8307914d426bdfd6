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
#
# Parsing the heavy third-party headers (gtest/gtest.h, boost/signals2) took
# most of the time, once for each of the hundreds of files that reach them. So
# the check first finds, from the include lines of the project's files
# (heavy_includes.awk), which heavy headers each file reaches, precompiles each
# set of them once for each set of compile flags that matters to a precompiled
# header (build-includes/pch/), and hands it to the file with -include. A file
# that reaches none is compiled as it is. The project's own headers are never
# precompiled: a missing include of any of them fails the check as before.
# What the check no longer sees: a file that reaches a heavy header, but only
# after it uses something that header brings in (gtest's or signals2's own
# names, or a standard header they include, such as <string>, <vector>,
# <memory> or <functional>), compiles here because -include puts the heavy
# header first. That file still includes the heavy header, so the fault cannot
# hide behind a batch in one environment and break another the way a missing
# project header does; it is left to review. A precompiled header that the
# compiler would refuse (flags that differ) fails the check with its reason
# instead of slowing it down.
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

# The heavy headers worth precompiling, and the project's include lines that
# tell which files reach them.
heavy="gtest/gtest.h boost/signals2/signal.hpp"
root=$(pwd)
roots=$(cut -f3 "$list" | grep -o ' -I[^ ]*' | sed "s|^ -I||; s|^$root/||" | sort -u | tr '\n' ' ')
grep -rHo --include='*.h' --include='*.hpp' --include='*.cpp' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*[>"]' \
  src tests bench tools fuzz "$tree/generated" >"$tree/includes.txt" || true
cut -f2 "$list" | sed "s|^$root/||" >"$tree/sources.txt"
awk -v heavy="$heavy" -v roots="$roots" -f scripts/heavy_includes.awk \
  "$tree/includes.txt" "$tree/sources.txt" | cut -f2 >"$tree/reach.txt"

# The flags a precompiled header must share with the file that uses it: the
# command without its include folders, its warnings, its input and output, and
# the project's own macros, which no third-party header reads.
cut -f3 "$list" | sed -E 's/ -o [^ ]+| -c [^ ]+| -I ?[^ ]+| -isystem [^ ]+| -W[^ ]+| -ffile-prefix-map=[^ ]+| -DFENWOLD_[^ ]+//g; s/ +/ /g' \
  >"$tree/flags.txt"

# One precompiled header for each pair of flags and reached heavy headers;
# plan.txt gets, for each line of the list, the header to -include (or none).
pch="$root/$tree/pch"
rm -rf "$pch"
mkdir -p "$pch"
paste "$tree/flags.txt" "$tree/reach.txt" | awk -F '\t' -v pch="$pch" '
  $2 == "" { print "" > plan; next }
  {
    key = $1 "\t" $2
    if (!(key in id)) {
      id[key] = ++count
      header = pch "/heavy" count ".h"
      n = split($2, names, " ")
      for (i = 1; i <= n; i++)
        print "#include <" names[i] ">" > header
      close(header)
      print $1 " -x c++-header " header " -o " header ".gch" > builds
    }
    print pch "/heavy" id[key] ".h" > plan
  }' plan="$tree/plan.txt" builds="$tree/pch_builds.txt"

jobs=${FENWOLD_CHECK_JOBS:-$(fenwold_jobs)}
if ! xargs -d '\n' -n 1 -P "$jobs" bash -c 'eval "$1"' _ <"$tree/pch_builds.txt"; then
  echo "check_includes: the heavy headers do not precompile (see above)" >&2
  exit 1
fi

# check_one LINE: compiles one file of the list, with its precompiled heavy
# headers when it reaches any; prints its errors when it fails.
check_one() {
  local directory source command heavy output
  IFS=$'\t' read -r directory source command heavy <<<"$1"
  if [ -n "$heavy" ]; then
    command+=" -include $heavy -Winvalid-pch -Werror=invalid-pch"
  fi
  if ! output=$(cd "$directory" && eval "$command -fsyntax-only" 2>&1); then
    printf '%s does not compile on its own:\n%s\n\n' "$source" "$output"
    return 1
  fi
}
export -f check_one

if ! paste "$list" "$tree/plan.txt" | xargs -d '\n' -n 1 -P "$jobs" bash -c 'check_one "$1"' _; then
  echo "check_includes: some files do not compile on their own (see above)" >&2
  exit 1
fi
echo "check_includes: $(wc -l <"$list") files compile on their own"
