# Shared set-up of run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

FENWOLD_PACKAGES=(
  build-essential cmake pkg-config ccache
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev
  libvorbisidec-dev libvorbis-dev libmpg123-dev libopenmpt-dev
  libtinyxml-dev libboost-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libunwind-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  clang libclang-rt-14-dev
  # The X core fonts let SDL's X11 message box open, as on a player's desktop;
  # xdotool and xwd play and look at the real-window tests.
  xvfb xauth xfonts-base x11-apps xdotool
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

# fenwold_build BUILD_DIR [cmake -D arguments...] [--target NAME...]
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
  cmake -S . -B "$dir" "${configure[@]}" >/dev/null
  cmake --build "$dir" -j "$(fenwold_jobs)" "${build[@]}"
}
