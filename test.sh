#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# FENWOLD_SANITIZE=1 builds and tests with AddressSanitizer + UndefinedBehaviorSanitizer
# in build-sanitize/ instead of build/.
#
# Every step that waits on a program has a time bound, so a hang fails that step
# by name instead of the whole run.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

# step NAME COMMAND...: runs the command and records its wall time and its CPU
# time (user + system of every process it ran), so that the summary at the end
# of the run, passed or failed, shows where the time went.
step_log=$(mktemp)
scratch=""
children_cpu_file=$(mktemp)
# Sets cpu_now to the CPU seconds of this shell's ended children so far;
# `times` must run in this shell, not in a command substitution's.
children_cpu() {
  times >"$children_cpu_file"
  cpu_now=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                           printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$children_cpu_file")
}
step() {
  local name=$1
  shift
  local start cpu_start status=0
  start=$(date +%s.%N)
  children_cpu
  cpu_start=$cpu_now
  "$@" || status=$?
  children_cpu
  printf '%s\t%s\t%s\t%s\n' "$name" "$start" "$(date +%s.%N)" "$cpu_start $cpu_now" >>"$step_log"
  return "$status"
}
summary() {
  echo
  echo "Time by step (wall, and CPU: user + system of the step's processes):"
  awk -F '\t' '{
      split($4, cpu, " ")
      wall = $3 - $2; used = cpu[2] - cpu[1]
      printf "  %-40s %7.0f s wall %7.0f s CPU\n", $1, wall, used
      total_wall += wall; total_cpu += used
    }
    END { printf "  %-40s %7.0f s wall %7.0f s CPU\n", "all steps", total_wall, total_cpu }' "$step_log"
  rm -f "$step_log" "$children_cpu_file"
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap summary EXIT

step "Installing packages" fenwold_install_packages

# Dependencies point one way: a wrong include fails before anything is built.
step "Layer check" scripts/check_layers.sh

# The options are given every time: run.sh configures the same build/ without tests.
build_dir=build
cmake_args=(-DFENWOLD_BUILD_TESTS=ON -DFENWOLD_BUILD_BENCH=ON)
if [ "${FENWOLD_SANITIZE:-0}" = "1" ]; then
  build_dir=build-sanitize
  cmake_args=(-DFENWOLD_SANITIZE=ON -DFENWOLD_BUILD_TESTS=ON -DFENWOLD_BUILD_BENCH=OFF)
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
fi
step "Build $build_dir" fenwold_build "$build_dir" "${cmake_args[@]}"

# The data-file layer and the sound manager are used by the main and the loading
# thread at once (and the mixer by the audio device's thread): their tests also run
# under ThreadSanitizer, and so do the game's loading thread and screen flow. This
# tree builds only those tests, and checks its catalog against the manifest the
# main build generated instead of generating the sample data again.
step "Build build-tsan" fenwold_build build-tsan -DFENWOLD_TSAN=ON -DFENWOLD_BUILD_BENCH=OFF \
  -DFENWOLD_CATALOG_MANIFEST="$PWD/$build_dir/bin/properties/resources.xml" \
  --target test_data --target test_assets --target test_game
step "Build build-fuzz" env FENWOLD_CATALOG_MANIFEST="$PWD/$build_dir/bin/properties/resources.xml" \
  scripts/fuzz.sh build

# Tests never see the real home folder or a real display and sound device.
scratch=$(mktemp -d)
mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_RUNTIME_DIR="$scratch/runtime" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# bounded SECONDS NAME COMMAND...: runs the command, and fails naming it when it
# has not ended within the bound.
bounded() {
  local seconds=$1 name=$2
  shift 2
  local status=0
  timeout --kill-after=10 "$seconds" "$@" || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "$name did not end within $seconds s"
  fi
  return "$status"
}

# Every source file compiles on its own, as a build without unity batches
# compiles it: a missing include fails here, not in a packager's build.
step "Include check" bounded 1800 "The include check" scripts/check_includes.sh "$build_dir"

step "ThreadSanitizer test_data" bounded 600 "ThreadSanitizer test_data" build-tsan/bin/test_data --gtest_brief=1
step "ThreadSanitizer test_assets" bounded 600 "ThreadSanitizer test_assets" build-tsan/bin/test_assets --gtest_brief=1
step "ThreadSanitizer test_game" bounded 600 "ThreadSanitizer test_game" build-tsan/bin/test_game --gtest_brief=1

# A few tests open real X11 windows under a virtual X server: the window itself,
# the screen-saver settings, the golden scene on both rendering roads through
# the X server's renderer, the crash reporter's windows after a real crash, the
# demo replay's "Jump To Time" dialog typed into and clicked, its "Marker List"
# scrolled and double-clicked, the replaying program killed with either dialog
# open or with a system box up, the game's main menu, map and play screen as the X server shows them,
# and the program itself switching between window and full screen on X servers
# of its own, bare (which, unlike this one, reset when their last client
# leaves) or under a window manager (twm, openbox). The server must not reset when a test closes its last window, or the
# next test's window can find no server to connect to.
in_x_server() {
  local name=$1
  shift
  ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 FENWOLD_TEST_X11=1 \
    bounded 600 "$name under Xvfb" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}
step "Xvfb test_platform" in_x_server test_platform "$build_dir/bin/test_platform" \
  --gtest_filter='XvfbWindowTest.*:XvfbScreenSaverTest.*' --gtest_brief=1
step "Xvfb test_render" in_x_server test_render "$build_dir/bin/test_render" --gtest_filter='Roads/*InARealWindow*' \
  --gtest_brief=1
step "Xvfb test_app" in_x_server test_app "$build_dir/bin/test_app" \
  --gtest_filter='CrashReporter*:JumpToTimeDialog*:MarkerListDialog*:ReplayDialogs*:SystemBox*' \
  --gtest_brief=1
# The screen switches start the game some thirty times (about four minutes on
# two busy cores): a step, and so a bound, of their own.
step "Xvfb test_app screen switches" in_x_server test_app "$build_dir/bin/test_app" \
  --gtest_filter='XvfbScreenSwitch*' --gtest_brief=1
step "Xvfb test_game" in_x_server test_game "$build_dir/bin/test_game" --gtest_filter='Roads/RealWindowPicturesTest.*' \
  --gtest_brief=1
# The measuring script of docs/benchmarks.md plays a new player's way to level 1
# on an X server of its own, telling the screens apart by the game's layout
# files and pictures; a short window here keeps it working as the game and its
# sample data change.
step "Play measure" bounded 600 "The play measure" env ASAN_OPTIONS=detect_leaks=0 \
  scripts/measure_play_cpu.sh --binary "$build_dir/bin/fenwold" --seconds 2

step "Fuzz run" scripts/fuzz.sh run
# Each unit of the fuzz corpora's inputs (an element, a chunk, a record...)
# repeated in place to 64 KB and 256 KB: a seeded sample of them, and a reader
# whose processor time or memory grows faster than its input fails by name.
step "Scaling check" bounded 600 "The scaling check" scripts/scaling_check.py

# Last, so that its summary (and the time by step) closes the output. A test
# without a bound of its own (tests/LongTests.cmake) fails when it runs past 300 s.
step "Tests (ctest)" bash -c 'cd "$1" && ctest --output-on-failure --timeout 300 -j "$2"' _ \
  "$build_dir" "$(fenwold_jobs)"
