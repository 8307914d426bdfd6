#!/usr/bin/env bash
# Fails when a source file does not compile on its own. The unity batches of
# run.sh and test.sh compile a folder's files together, so a file that uses a
# header without including it builds there as long as an earlier file of its
# batch includes that header; a build without batches (a packager's, an IDE's)
# then stops. Here every file that the built tree has not already compiled on
# its own is compiled alone, as that build compiles it, but only as far as its
# syntax (-fsyntax-only), in parallel.
#
#   scripts/check_includes.sh [BUILD_DIR]     (default: build)
#
# BUILD_DIR is a tree configured with unity batches; the check first brings its
# build up to date (nothing to do after test.sh), and its catalog header serves
# the check. The compile commands come from build-includes/, configured here
# without unity batches or precompiled headers, with the tests and the
# benchmarks; nothing is built there. FENWOLD_CHECK_JOBS sets how many files compile at once (default: one a
# core).
#
# Which files the built tree has already proven, for each target (the object
# folder CMakeFiles/<target>.dir that the command's -o names):
#  - a file its build compiled by itself: the test programs and their support
#    libraries compile without unity batches (tests/CMakeLists.txt), and so do
#    the files kept out of batches. A test file handed the precompiled
#    GoogleTest header (CMake's cmake_pch.hxx, given with -include) counts only
#    when its first line of code, past blank lines and comments, is
#    `#include <gtest/gtest.h>`: the precompiled header holds that include
#    alone, so it stands exactly where the file's own first include stands;
#  - the first file of each unity batch. CMake writes a batch as a comment and
#    one `#include "<absolute path>"` a file, and compiles it with the target's
#    own flags in the same folder as a file alone. Nothing comes before the
#    first file's include, so the compiler sees exactly the file alone: its own
#    quoted includes resolve against its own folder first, as alone, and no
#    macro or declaration of another file precedes it. Only __BASE_FILE__ and
#    __INCLUDE_LEVEL__ tell the two apart, and no file here uses them; the one
#    flag a unity configuration adds, -Wno-subobject-linkage, silences a
#    warning. That holds while no target sets UNITY_BUILD_CODE_BEFORE_INCLUDE
#    or UNITY_BUILD_UNIQUE_ID (which add lines before each include), so the
#    check reads each batch file and counts its first file only when the
#    include is the batch's first line after CMake's comment; anything else
#    there and every file of the batch is compiled here. (What the first file
#    leaves behind for the next files of the batch is why those are compiled
#    here.)
# Every other file of the list, a later file of a batch or one of a target the
# built tree does not have, is compiled here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${1:-build}
tree=build-includes
if [ ! -f "$build/compile_commands.json" ] || [ ! -d "$build/generated" ]; then
  echo "check_includes: $build is not configured and built; build it first" >&2
  exit 1
fi
# What the build compiled counts only when it is up to date.
if ! output=$(cmake --build "$build" -j "$(fenwold_jobs)" 2>&1); then
  printf '%s\n' "$output"
  echo "check_includes: $build does not build (see above)" >&2
  exit 1
fi
build=$(cd "$build" && pwd)
root=$(pwd)

# The manifest of the built tree stands in for this tree's sample data, which
# is never generated here.
configure=(-DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DFENWOLD_BUILD_TESTS=ON -DFENWOLD_BUILD_BENCH=ON
  -DFENWOLD_CATALOG_MANIFEST="$build/bin/properties/resources.xml")
[ -f "$tree/CMakeCache.txt" ] || configure+=(-G Ninja)
cmake -S . -B "$tree" "${configure[@]}" >/dev/null
rm -rf "$tree/generated"
cp -r "$build/generated" "$tree/generated"

list="$tree/compile_commands.txt"
cmake -DCOMMANDS="$tree/compile_commands.json" -DOUT="$list" -P scripts/list_compile_commands.cmake
built="$tree/built_commands.txt"
cmake -DCOMMANDS="$build/compile_commands.json" -DOUT="$built" -P scripts/list_compile_commands.cmake

# The lines of the list to compile here: those whose target and source the
# built tree has not proven. Sources are compared relative to the repository,
# a build tree's own folder (the generated catalog tables) written as BUILD/.
awk -F '\t' -v root="$root" -v build="$build" -v tree="$root/$tree" '
  function relative(source, own) {
    if (index(source, own "/") == 1) return "BUILD/" substr(source, length(own) + 2)
    if (index(source, root "/") == 1) return substr(source, length(root) + 2)
    return source
  }
  function object_folder(command, folder) {
    folder = command
    sub(/.* -o /, "", folder)
    sub(/\.dir\/.*/, ".dir", folder)
    return folder
  }
  # A batch file: its first file, when CMake put nothing before its include.
  function first_of_batch(batch, line, first) {
    first = ""
    while ((getline line < batch) > 0) {
      if (line == "/* generated by CMake */" || line == "") continue
      if (line ~ /^#include "[^"]+"$/) first = substr(line, 11, length(line) - 11)
      break
    }
    close(batch)
    return first
  }
  # The first line of a file that is neither blank nor part of a comment.
  function first_code(source, line, in_comment, found) {
    in_comment = 0
    found = ""
    while ((getline line < source) > 0) {
      if (in_comment) {
        if (line ~ /\*\//) in_comment = 0
        continue
      }
      if (line ~ /^[ \t]*$/ || line ~ /^[ \t]*\/\//) continue
      if (line ~ /^[ \t]*\/\*/) {
        if (line !~ /\*\//) in_comment = 1
        continue
      }
      found = line
      break
    }
    close(source)
    return found
  }
  FNR == NR {
    folder = object_folder($3)
    source = $2
    if (source ~ /\/Unity\/unity_[0-9]+_c(xx|)\.c(xx|)$/) {
      source = first_of_batch(source)
      if (source == "") next
    } else if ($3 ~ /-include [^ ]*\/cmake_pch\.hxx /) {
      if (first_code(source) != "#include <gtest/gtest.h>") next
    }
    proven[folder "\t" relative(source, build)] = 1
    next
  }
  !((object_folder($3) "\t" relative($2, tree)) in proven)
' "$built" "$list" >"$tree/to_check.txt"

# check_one LINE: compiles one file of the list; prints its errors when it fails.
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
if ! xargs -d '\n' -n 1 -P "$jobs" bash -c 'check_one "$1"' _ <"$tree/to_check.txt"; then
  echo "check_includes: some files do not compile on their own (see above)" >&2
  exit 1
fi
echo "check_includes: $(wc -l <"$list") files compile on their own" \
  "($(wc -l <"$tree/to_check.txt") compiled here, the others by the build of $build)"
