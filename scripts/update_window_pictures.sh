#!/usr/bin/env bash
# Rewrites the game's real-window pictures (tests/data/game/*_surface.png and
# *_3d.png) after a deliberate change of the game's look or of the sample
# data: builds the game's tests and the sample set, then runs the picture test
# under a virtual X server with FENWOLD_UPDATE_GOLDEN=1. Look at the new
# pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

fenwold_build build -DFENWOLD_BUILD_TESTS=ON -DFENWOLD_BUILD_BENCH=ON --target test_game \
  --target sampledata

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_RUNTIME_DIR="$scratch/runtime" SDL_AUDIODRIVER=dummy
FENWOLD_UPDATE_GOLDEN=1 FENWOLD_TEST_X11=1 SDL_VIDEODRIVER=x11 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  build/bin/test_game --gtest_filter='Roads/RealWindowPicturesTest.*' --gtest_brief=1
git status --short tests/data/game
