#!/usr/bin/env bash
# Installs what is missing, builds, prepares the sample data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

fenwold_install_packages
fenwold_build build -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF

# The framework runs and loads the sample data's first resource groups; the
# game's screens come later, so the window stays empty for now.
echo "Starting build/bin/fenwold: the framework's window and loop run and the first resource groups load; the game's screens are not built yet."
exec build/bin/fenwold "$@"
