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
  # One bound for the whole step.
  local deadline=$((SECONDS + FENWOLD_APT_LOCK_WAIT))
  fenwold_apt_get "$deadline" update -qq || return
  fenwold_apt_get "$deadline" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# How long, in seconds, set-up waits for another package manager to finish: a
# fresh machine often runs its own updates in its first minutes.
FENWOLD_APT_LOCK_WAIT=${FENWOLD_APT_LOCK_WAIT:-600}

# The lock files apt and dpkg take, one a line.
fenwold_apt_locks() {
  local lists=/var/lib/apt/lists/ archives=/var/cache/apt/archives/
  eval "$(apt-config shell lists Dir::State::lists/d archives Dir::Cache::archives/d 2>/dev/null)"
  printf '%s\n' /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock "${lists%/}/lock" \
    "${archives%/}/lock"
}

# Prints "FILE, held by process PID (NAME)" for the first of those locks that
# a process holds, from the kernel's list of locks; nothing while all are free.
# Locks are told by their file's inode alone: in a container the kernel names
# the device under the overlay, not the one stat answers.
fenwold_apt_lock_holder() {
  local file inode pid
  while read -r file; do
    inode=$(stat -L -c %i "$file" 2>/dev/null) || continue
    pid=$(awk -v inode="$inode" '$2 != "->" { n = split($(NF - 2), id, ":")
                                              if (id[n] == inode) { print $(NF - 3); exit } }' \
      /proc/locks 2>/dev/null)
    if [ -n "$pid" ] && [ "$pid" -gt 0 ]; then
      echo "$file, held by process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
      return 0
    elif [ -n "$pid" ]; then
      echo "$file, held by another process"
      return 0
    fi
  done < <(fenwold_apt_locks)
  return 0
}

fenwold_apt_say_waiting() {
  echo "Waiting for another package manager to finish: $1" \
    "(set-up waits $FENWOLD_APT_LOCK_WAIT s at most; FENWOLD_APT_LOCK_WAIT sets it)."
}

# fenwold_apt_get DEADLINE ARGUMENTS...: apt-get with the arguments (through
# sudo when not root). While another package manager holds a lock of apt or
# dpkg, it says which and waits for it until DEADLINE (a value of SECONDS),
# then fails saying so. apt-get waits for dpkg's locks itself
# (DPkg::Lock::Timeout), but not for those of the package lists and the
# download folder.
fenwold_apt_get() {
  local deadline=$1
  shift
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  local errors holder told="" status left
  errors=$(mktemp)
  while :; do
    holder=$(fenwold_apt_lock_holder)
    while [ -n "$holder" ] && [ "$SECONDS" -lt "$deadline" ]; do
      [ "$holder" = "$told" ] || fenwold_apt_say_waiting "$holder"
      told=$holder
      sleep 1
      holder=$(fenwold_apt_lock_holder)
    done
    left=$((deadline - SECONDS))
    [ "$left" -gt 0 ] || left=0
    status=0
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o "DPkg::Lock::Timeout=$left" "$@" 2>"$errors" || status=$?
    # A lock taken by another package manager since the look above, as apt-get
    # reports it or as the kernel lists it.
    holder=$(fenwold_apt_lock_holder)
    [ -n "$holder" ] || holder=$(sed -nE \
      's/^E: ((Could not get lock|Unable to (acquire|lock)).*)/\1/p' "$errors" | head -n 1)
    if [ "$status" -eq 0 ] || [ -z "$holder" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "Gave up waiting for another package manager after $FENWOLD_APT_LOCK_WAIT s:" \
        "$holder. Let it finish (or end it), then start again;" \
        "FENWOLD_APT_LOCK_WAIT=SECONDS waits longer." >&2
      return 1
    fi
    [ "$holder" = "$told" ] || fenwold_apt_say_waiting "$holder"
    told=$holder
    sleep 1
  done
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
