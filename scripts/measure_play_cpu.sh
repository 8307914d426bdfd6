#!/usr/bin/env bash
# Measures how much of a processor core the game takes while a new player plays
# level 1 with the processor as the only renderer.
#
# Each run starts its own virtual X server (1280x1024, no window manager, so the
# game fills the screen) and the game in a fresh scratch HOME, then plays as a
# person would with xdotool: types a name in the name window, closes the player
# list, presses Play, pages through the start comic, presses Play on the map,
# closes the welcome note and the first tip. Two seconds later it reads the
# processor time of the whole game process (user + system of every thread) at
# the start and the end of the measuring window and prints the cores used and
# the load average. Then it ends the game with SIGTERM and the X server.
#
# Usage: scripts/measure_play_cpu.sh [options]
#   --binary PATH      the game (default: build/bin/fenwold of this checkout)
#   --seconds S        length of the measuring window in seconds (default 20)
#   --runs N           runs, each with a fresh profile; several print the median
#   --screenshot FILE  keep a PNG of the screen at the end of the window (with
#                      several runs FILE-1.png, FILE-2.png, ...)
#   -h, --help         this text
#
# Needs Xvfb, xdotool, xwd and python3 (Debian: xvfb, xdotool, x11-apps,
# python3). Each step waits for its screen to show, and the run fails with the
# step's name, what showed instead and a picture of the screen when it does not.
# Screens are told apart by scripts/game_screen.py from the game's own layout
# files and pictures (where a screen's layout puts a button, and what that
# button's picture looks like), and presses go where those files put the
# button, so a change of the sample art moves them along. Nothing holds on to a
# window: the game makes its window again when it goes full screen, so every
# look reads the whole screen anew and every press goes to the pointer's place
# (without a window manager the keyboard follows the pointer). The waits are
# bounded by what a slow, busy machine needs.
set -euo pipefail

readonly SCREEN_WIDTH=1280
readonly SCREEN_HEIGHT=1024
readonly PLAYER_NAME="Tester"
readonly SETTLE_SECONDS=2

repo_root=$(cd "$(dirname "$0")/.." && pwd)
readonly SCREEN_READER="$repo_root/scripts/game_screen.py"
binary="$repo_root/build/bin/fenwold"
seconds=20
runs=1
screenshot=""

usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}

fail() {
  echo "measure_play_cpu: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help)
      usage
      exit 0
      ;;
    --binary | --seconds | --runs | --screenshot)
      [ $# -ge 2 ] || fail "$1 needs a value (see -h)"
      case "$1" in
        --binary) binary="$2" ;;
        --seconds) seconds="$2" ;;
        --runs) runs="$2" ;;
        --screenshot) screenshot="$2" ;;
      esac
      shift 2
      ;;
    *) fail "unknown option: $1 (see -h)" ;;
  esac
done

if ! [[ "$runs" =~ ^[1-9][0-9]{0,2}$ ]] || [ "$runs" -gt 100 ]; then
  fail "--runs takes a whole number from 1 to 100"
fi
if ! [[ "$seconds" =~ ^[0-9]{1,4}(\.[0-9]+)?$ ]] ||
  ! awk -v s="$seconds" 'BEGIN { exit !(s >= 1 && s <= 3600) }'; then
  fail "--seconds takes a number from 1 to 3600"
fi
[ -x "$binary" ] || fail "no game program at $binary (build it, or pass --binary)"
if [ -n "$screenshot" ]; then
  screenshot_folder=$(dirname "$screenshot")
  if ! { [ -d "$screenshot_folder" ] && [ -w "$screenshot_folder" ]; }; then
    fail "cannot write the screenshot into $screenshot_folder"
  fi
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
for tool in Xvfb xdotool xwd python3 timeout getconf; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
clock_ticks=$(getconf CLK_TCK)
# The game's own files, which tell its screens apart.
game_folder=$(dirname "$binary")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/measure_play_cpu.XXXXXX")
xvfb_pid=""
game_pid=""

# Ends only what this script started.
stop_processes() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=""
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    local waited=0
    while kill -0 "$xvfb_pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    kill -KILL "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}

cleanup() {
  stop_processes
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "measure_play_cpu: interrupted" >&2; exit 130' INT
trap 'echo "measure_play_cpu: terminated" >&2; exit 143' TERM

# --- the X server ------------------------------------------------------------

# Xvfb picks a free display number itself and writes it to the given pipe, so
# two runs started at once never race for the same number.
start_xvfb() {
  local number_file="$scratch/display"
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -noreset \
    3>"$number_file" >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local waited=0
  until [ -s "$number_file" ] && grep -q $'\n' "$number_file"; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"
    [ "$waited" -lt 600 ] || fail "Xvfb gave no display number within 60 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  DISPLAY=":$(head -n 1 "$number_file")"
  export DISPLAY
}

# --- looking at the screen ---------------------------------------------------

# A window that is made or destroyed while the screen is read (the game makes
# its window again when it goes full screen) fails the read; the next one works.
take_screenshot() {
  for _ in 1 2 3 4 5; do
    timeout 20 xwd -root -silent >"$scratch/screen.xwd" 2>"$scratch/xwd.log" && return 0
    sleep 0.5
  done
  fail "could not read the screen of display $DISPLAY: $(tail -n 5 "$scratch/xwd.log")"
}

# Writes the last screenshot as a PNG picture.
save_screen() {
  timeout 60 python3 "$SCREEN_READER" png "$scratch/screen.xwd" "$1"
}

keep_failure_picture() {
  local picture
  picture=$(mktemp "${TMPDIR:-/tmp}/measure_play_cpu-failed.XXXXXX.png")
  if take_screenshot 2>/dev/null && save_screen "$picture"; then
    echo "$picture"
  else
    rm -f "$picture"
    echo "(no picture)"
  fi
}

game_alive() {
  kill -0 "$game_pid" 2>/dev/null
}

fail_step() {
  local message="$1"
  if game_alive; then
    fail "$message; the screen is kept in $(keep_failure_picture)"
  fi
  fail "$message: the game has ended. Its last output:
$(tail -n 5 "$scratch/game.log")"
}

# Looks at the screen: sets screen_name to the screen it shows (see
# scripts/game_screen.py) and press_x, press_y to where a press goes on, or to
# nothing where none does.
screen_name=""
press_x=""
press_y=""
look_at_screen() {
  take_screenshot
  local seen
  seen=$(timeout 120 python3 "$SCREEN_READER" look --cache "$scratch/looks.json" "$game_folder" \
    "$scratch/screen.xwd") || fail_step "could not tell the screen apart"
  read -r screen_name press_x press_y <<<"$seen"
}

# wait_for_screen NAME DESCRIPTION SECONDS: until the screen shows.
wait_for_screen() {
  local name="$1" description="$2" limit="$3"
  local deadline=$((SECONDS + limit))
  look_at_screen
  until [ "$screen_name" = "$name" ]; do
    game_alive || fail_step "waiting for $description"
    [ "$SECONDS" -lt "$deadline" ] ||
      fail_step "$description did not show within $limit s (the last look saw: $screen_name)"
    sleep 0.5
    look_at_screen
  done
}

# --- playing -----------------------------------------------------------------

# A person's click: move, rest, press, hold, release. The pointer then goes
# aside, so that it lights no button the next look must know.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.3
  park_pointer
}

park_pointer() {
  xdotool mousemove $((SCREEN_WIDTH - 10)) $((SCREEN_HEIGHT / 2))
}

# Presses where the last look says the screen goes on.
press_on() {
  [ -n "$press_x" ] || fail_step "the $screen_name screen gave no place to press"
  click "$press_x" "$press_y"
}

# press_or_key [KEY]: the key when one is given, else a press where the last
# look says the screen goes on.
press_or_key() {
  if [ -n "$1" ]; then
    xdotool key "$1"
  else
    press_on
  fi
}

# go_on NAME DESCRIPTION SECONDS [KEY]: presses on the screen that shows (or
# the key) until the next one shows; a press the game let go by (the screen
# still the same a few seconds later) is made again.
go_on() {
  local name="$1" description="$2" limit="$3" key="${4:-}"
  local pressed="$screen_name" deadline=$((SECONDS + limit)) again
  press_or_key "$key"
  again=$((SECONDS + 5))
  look_at_screen
  until [ "$screen_name" = "$name" ]; do
    game_alive || fail_step "waiting for $description"
    [ "$SECONDS" -lt "$deadline" ] ||
      fail_step "$description did not show within $limit s (the last look saw: $screen_name)"
    if [ "$screen_name" = "$pressed" ] && [ "$SECONDS" -ge "$again" ]; then
      press_or_key "$key"
      again=$((SECONDS + 5))
    fi
    sleep 0.5
    look_at_screen
  done
}

start_game() {
  local home="$scratch/home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  # Started from its own folder: the game goes to the folder of its program at
  # start anyway and finds properties/ and data/ there, wherever it is run from.
  (
    cd "$(dirname "$binary")"
    exec env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" SDL_VIDEODRIVER=x11 \
      SDL_AUDIODRIVER=dummy "$binary"
  ) >"$scratch/game.log" 2>&1 </dev/null &
  game_pid=$!
  local deadline=$((SECONDS + 90))
  until timeout 10 xdotool search --onlyvisible --pid "$game_pid" --name '^Fenwold' >/dev/null 2>&1; do
    game_alive || fail_step "waiting for the game's window"
    [ "$SECONDS" -lt "$deadline" ] || fail_step "the game's window did not open within 90 s"
    sleep 0.5
  done
  park_pointer
}

play_to_level_one() {
  wait_for_screen name-window "the name window on the main menu" 120
  xdotool type --delay 150 "$PLAYER_NAME"
  sleep 0.3
  xdotool key Return

  wait_for_screen player-list "the player list" 60
  go_on main-menu "the main menu" 60
  go_on comic "the start comic" 90

  # The start comic has a few pages; a press on the page turns it, until the
  # map shows.
  local pages=0
  until [ "$screen_name" = map ]; do
    game_alive || fail_step "paging through the start comic"
    if [ "$screen_name" = comic ]; then
      [ "$pages" -lt 8 ] || fail_step "the map did not show after $pages pages of the start comic"
      press_on
      pages=$((pages + 1))
    fi
    sleep 1
    look_at_screen
  done

  go_on start-page "the welcome note of level 1" 90
  go_on tip "the first tip" 90
  go_on level "level 1 with the first tip closed" 30 Return
}

# --- measuring ---------------------------------------------------------------

# Sets process_ticks to the game's user + system time of every thread, live or
# ended (fields 14 and 15 of /proc/PID/stat), and process_threads to its thread
# count (field 20). Fields are counted after the name in parentheses, which may
# hold blanks.
process_ticks=0
process_threads=0
read_process_time() {
  local stat
  stat=$(cat "/proc/$game_pid/stat" 2>/dev/null) || fail_step "measuring"
  local -a fields
  read -r -a fields <<<"${stat##*) }"
  process_ticks=$((fields[11] + fields[12]))
  process_threads=${fields[17]}
}

end_game() {
  kill -TERM "$game_pid" 2>/dev/null || true
  local waited=0
  while game_alive; do
    if [ "$waited" -ge 150 ]; then
      echo "measure_play_cpu: the game did not end within 30 s of SIGTERM; killed" >&2
      stop_processes
      return 1
    fi
    sleep 0.2
    waited=$((waited + 1))
  done
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || echo "measure_play_cpu: the game exited with status $status after SIGTERM" >&2
  return "$status"
}

screenshot_name() {
  local run="$1"
  if [ -z "$screenshot" ] || [ "$runs" -eq 1 ]; then
    echo "$screenshot"
  elif [[ "$screenshot" == *.png ]]; then
    echo "${screenshot%.png}-$run.png"
  else
    echo "$screenshot-$run.png"
  fi
}

# Runs once, prints the run's line and adds its cores to results.
results=()
measure_once() {
  local run="$1"
  start_xvfb
  start_game
  play_to_level_one
  sleep "$SETTLE_SECONDS"

  local start_ticks start_time end_ticks end_time
  read_process_time
  start_ticks=$process_ticks
  start_time=$(date +%s.%N)
  sleep "$seconds"
  read_process_time
  end_ticks=$process_ticks
  end_time=$(date +%s.%N)
  local load
  load=$(cut -d' ' -f1-3 /proc/loadavg)

  local picture
  picture=$(screenshot_name "$run")
  if [ -n "$picture" ]; then
    take_screenshot
    save_screen "$picture" || fail "could not write $picture"
  fi

  end_game || fail "run $run: the game did not end cleanly on SIGTERM"
  stop_processes

  local cores over
  cores=$(awk -v ticks=$((end_ticks - start_ticks)) -v hz="$clock_ticks" \
    -v from="$start_time" -v to="$end_time" 'BEGIN { printf "%.2f", ticks / hz / (to - from) }')
  over=$(awk -v from="$start_time" -v to="$end_time" 'BEGIN { printf "%.1f", to - from }')
  echo "run $run: level 1: $cores cores over $over s ($process_threads threads); load average $load"
  [ -z "$picture" ] || echo "run $run: the screen at the end is in $picture"
  results+=("$cores")
}

for run in $(seq 1 "$runs"); do
  measure_once "$run"
done
if [ "$runs" -gt 1 ]; then
  median=$(printf '%s\n' "${results[@]}" | sort -g | awk '
    { value[NR] = $1 }
    END { if (NR % 2) printf "%.2f", value[(NR + 1) / 2]; else printf "%.2f", (value[NR / 2] + value[NR / 2 + 1]) / 2 }')
  echo "level 1: median $median cores over $runs runs (${results[*]})"
fi
