#!/usr/bin/env bash
# Installs what is missing, builds, prepares the sample data and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

fenwold_install_packages
fenwold_build build -DFENWOLD_BUILD_TESTS=OFF -DFENWOLD_BUILD_BENCH=OFF

if [ -x build/bin/fenwold ]; then
  exec build/bin/fenwold "$@"
fi
echo "The game program is not built yet; the framework libraries and tools are in build/."
