#!/usr/bin/env bash
# The package installation of run.sh and test.sh while another package manager
# holds one of its locks: it says which lock and which process, waits for it
# and goes on once it is let go; past its bound it fails saying what held it;
# a lock that apt-get reports but nobody holds by the time it is looked at is
# tried again; any other failure of apt-get fails at once, with apt-get's words.
# apt-get is a stand-in that records its arguments, and the lock is a file of
# the test's own, held with flock(1): nothing here waits on timing luck, every
# wait ends on something the test does, and each has a bound.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d)
holder_pid=""
release_holder() {
  if [ -n "$holder_pid" ]; then
    touch "$scratch/release"
    wait "$holder_pid" 2>/dev/null || true
    rm -f "$scratch/release"
    holder_pid=""
  fi
}
trap 'release_holder; rm -rf "$scratch"' EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

lock="$scratch/lock-frontend"
: >"$lock"

# The stand-in apt-get: a one-shot answer when the test left one, else it fails
# as apt-get does on a held lock, or succeeds.
mkdir "$scratch/bin"
cat >"$scratch/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$scratch/calls"
if [ -f "$scratch/answer" ]; then
  answer=\$(cat "$scratch/answer")
  rm -f "$scratch/answer"
  echo "\$answer" >&2
  exit 100
fi
if ! flock -n "$lock" true; then
  echo "E: Could not get lock $lock. It is held by another process" >&2
  exit 100
fi
echo "installed: \${*: -1}"
STUB
chmod +x "$scratch/bin/apt-get"
PATH="$scratch/bin:$PATH"

# Holds the lock, as another package manager would, until released.
hold_lock() {
  # shellcheck disable=SC2016 # expanded by the inner shell
  flock -x "$lock" bash -c 'touch "$1/held"; until [ -e "$1/release" ]; do sleep 0.1; done' _ \
    "$scratch" &
  holder_pid=$!
  wait_for "the holder to take the lock" test -e "$scratch/held"
  rm -f "$scratch/held"
}

# wait_for WHAT COMMAND...: until the command succeeds, 60 s at most.
wait_for() {
  local what=$1 tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 600 ]; then
      echo "FAILED: waited 60 s for $what"
      exit 1
    fi
    sleep 0.1
  done
}

# Runs fenwold_apt_get in the background with the arguments, the test's lock
# standing for those of apt and dpkg (and the stand-in run without sudo when
# not root); its output goes to out and err, its status to status.
start_install() {
  rm -f "$scratch/out" "$scratch/err" "$scratch/status" "$scratch/calls"
  (
    status=0
    # shellcheck disable=SC2016 # expanded by the inner shell
    timeout 120 bash -c 'source "$1/scripts/common.sh"
                         test_lock=$2
                         fenwold_apt_locks() { echo "$test_lock"; }
                         sudo() { "$@"; }
                         shift 2
                         fenwold_apt_get $((SECONDS + FENWOLD_APT_LOCK_WAIT)) "$@"' \
      _ "$root" "$lock" "$@" \
      >"$scratch/out" 2>"$scratch/err" || status=$?
    echo "$status" >"$scratch/status"
  ) &
}
finished() { test -s "$scratch/status"; }
status_is() { [ "$(cat "$scratch/status")" = "$1" ]; }
out_has() { grep -qF -- "$1" "$scratch/out"; }
err_has() { grep -qF -- "$1" "$scratch/err"; }
calls_are() {
  local calls=0
  [ ! -f "$scratch/calls" ] || calls=$(wc -l <"$scratch/calls")
  [ "$calls" -eq "$1" ]
}

echo "-- a held lock: said, waited for, then the install goes on"
hold_lock
start_install install -y somepackage
wait_for "the wait to be announced" out_has "Waiting for another package manager to finish"
waiting="Waiting for another package manager to finish"
check "the wait names the lock and its holder" \
  out_has "$waiting: $lock, held by process $holder_pid (flock)"
check "nothing is run while the lock is held" calls_are 0
release_holder
wait_for "the install to end" finished
check "the install succeeds once the lock is free" status_is 0
check "apt-get ran once, with the time left for dpkg's own locks" \
  grep -qE '^-o DPkg::Lock::Timeout=[0-9]+ install -y somepackage$' "$scratch/calls"
check "its output shows" out_has "installed: somepackage"

echo "-- a lock held past the bound: a clear failure"
hold_lock
FENWOLD_APT_LOCK_WAIT=2 start_install install -y somepackage
wait_for "the install to give up" finished
check "it fails" status_is 1
check "the failure says what held it and how to wait longer" \
  err_has "Gave up waiting for another package manager after 2 s: $lock, held by process\
 $holder_pid (flock). Let it finish (or end it), then start again;\
 FENWOLD_APT_LOCK_WAIT=SECONDS waits longer."
check "apt-get ran once, when the time was up" calls_are 1
check "apt-get's own words show" err_has "E: Could not get lock $lock"
release_holder

echo "-- a lock apt-get met but nobody holds when looked at: tried again"
echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" \
  >"$scratch/answer"
start_install update -qq
wait_for "the update to end" finished
check "the update succeeds on the second try" status_is 0
check "apt-get ran twice" calls_are 2
check "the wait names what apt-get could not get" \
  out_has "$waiting: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"

echo "-- any other failure: at once, in apt-get's words"
echo "E: Unable to locate package nosuchpackage" >"$scratch/answer"
start_install install -y nosuchpackage
wait_for "the install to end" finished
check "it fails with apt-get's status" status_is 100
check "apt-get ran once" calls_are 1
check "apt-get's words show" err_has "E: Unable to locate package nosuchpackage"
check "no wait is announced" test "$(grep -c Waiting "$scratch/out")" -eq 0

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
