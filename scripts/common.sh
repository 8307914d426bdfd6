# Shared set-up of run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

FENWOLD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  libogg-dev libvorbisidec-dev libvorbis-dev libmpg123-dev libopenmpt-dev
  libtinyxml-dev libboost-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libunwind-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  clang libclang-rt-14-dev
  # The scaling check (scripts/scaling_check.py) runs the fuzz programs.
  python3
  # The X core fonts let SDL's X11 message box open, as on a player's desktop;
  # xdotool and xwd play and look at the real-window tests, xwininfo reads
  # where a window stands, and twm and openbox are the window managers they
  # run under (a simple one, and one as common desktops have).
  xvfb xauth xfonts-base x11-apps xdotool x11-utils twm openbox
  libxss-dev x11-xserver-utils
)

fenwold_install_packages() {
  local missing=()
  local pkg
  for pkg in "${FENWOLD_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

fenwold_jobs() {
  nproc 2>/dev/null || echo 2
}

# The compiler cache stays where it is when a script points HOME elsewhere
# (test.sh does, for the tests), so every build of a run fills and reads one cache.
fenwold_pin_compiler_cache() {
  if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
    CCACHE_DIR=$(ccache --get-config cache_dir)
    export CCACHE_DIR
  fi
}

# fenwold_build BUILD_DIR [cmake -D arguments...] [--target NAME...]
# A new build folder uses Ninja; each folder's sources compile as unity batches
# of up to 16 files.
fenwold_build() {
  local dir="$1"
  shift
  local configure=() build=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--target" ]; then
      build+=("$1" "$2")
      shift 2
    else
      configure+=("$1")
      shift
    fi
  done
  [ -f "$dir/CMakeCache.txt" ] || configure+=(-G Ninja)
  fenwold_pin_compiler_cache
  cmake -S . -B "$dir" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
    "${configure[@]}" >/dev/null
  cmake --build "$dir" -j "$(fenwold_jobs)" "${build[@]}"
}
