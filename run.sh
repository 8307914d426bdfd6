#!/usr/bin/env bash
# Installs what is missing, builds, prepares the sample data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

fenwold_install_packages
fenwold_build build -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF

# The game starts with its logo, then the loading screen with its fruit
# mini-game, then the main menu.
echo "Starting build/bin/fenwold."
exec build/bin/fenwold "$@"
