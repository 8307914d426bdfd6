#!/usr/bin/env bash
# Installs what is missing, builds, prepares the sample data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

fenwold_install_packages
fenwold_build build -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF

# The game starts with its logo, then the loading screen with its progress sweep
# and five fruits to pick, then the main menu with its music; the main menu's
# buttons come later, so its screen stays empty for now.
echo "Starting build/bin/fenwold: logo, loading screen, then the main menu (still empty) with music."
exec build/bin/fenwold "$@"
