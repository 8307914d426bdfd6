#!/usr/bin/env bash
# Measures how much of a processor core the game takes while a new player plays
# level 1 with the processor as the only renderer.
#
# Each run starts its own virtual X server (1280x1024, no window manager, so the
# game fills the screen) and the game in a fresh scratch HOME, then plays as a
# person would with xdotool: types a name in the name window, closes the player
# list, presses Play, pages through the start comic, presses Play on the map and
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
# Needs Xvfb, xdotool, xwd and ImageMagick's convert (Debian: xvfb, xdotool,
# x11-apps, imagemagick). Each step waits for its screen to show, and the run
# fails with the step's name and a picture of the screen when it does not.
# Nothing holds on to a window: the game makes its window again when it goes
# full screen, so every look reads the whole screen anew and every press goes
# to the pointer's place (without a window manager the keyboard follows the
# pointer). The waits are bounded by what a slow, busy machine needs.
set -euo pipefail

readonly SCREEN_WIDTH=1280
readonly SCREEN_HEIGHT=1024
readonly PLAYER_NAME="Tester"
readonly SETTLE_SECONDS=2
# How far each colour channel of a probed pixel may stray from the expected one.
readonly COLOUR_TOLERANCE=40
# ImageMagick of the imagemagick package, whatever other convert comes first on PATH.
readonly CONVERT=/usr/bin/convert

repo_root=$(cd "$(dirname "$0")/.." && pwd)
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
for tool in Xvfb xdotool xwd timeout getconf; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$CONVERT" ] || fail "ImageMagick's $CONVERT is missing (apt-get install imagemagick)"
clock_ticks=$(getconf CLK_TCK)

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

keep_failure_picture() {
  local picture
  picture=$(mktemp "${TMPDIR:-/tmp}/measure_play_cpu-failed.XXXXXX.png")
  if take_screenshot 2>/dev/null && timeout 60 "$CONVERT" "xwd:$scratch/screen.xwd" "$picture"; then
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

# Prints "r,g,b" for each "x,y" argument, one a line, from the last screenshot.
probe_colours() {
  local format="" point
  for point in "$@"; do
    format+="%[fx:int(255*p{$point}.r+0.5)],%[fx:int(255*p{$point}.g+0.5)],%[fx:int(255*p{$point}.b+0.5)]\n"
  done
  timeout 60 "$CONVERT" "xwd:$scratch/screen.xwd" -format "$format" info:
}

# Probes are "x,y=r,g,b": the screen shows what is wanted when each pixel is
# near its colour.
screen_matches() {
  local points=() wanted=() probe
  for probe in "$@"; do
    points+=("${probe%%=*}")
    wanted+=("${probe#*=}")
  done
  take_screenshot
  local seen
  seen=$(probe_colours "${points[@]}") || return 1
  awk -v tolerance="$COLOUR_TOLERANCE" -v wanted="${wanted[*]}" '
    BEGIN { count = split(wanted, expected, " ") }
    {
      split($0, got, ",")
      split(expected[NR], want, ",")
      for (c = 1; c <= 3; c++) {
        d = got[c] - want[c]
        if (d > tolerance || -d > tolerance) bad = 1
      }
    }
    END { exit (bad || NR != count) }' <<<"$seen"
}

# wait_for_screen DESCRIPTION SECONDS PROBE...
wait_for_screen() {
  local description="$1" limit="$2"
  shift 2
  local deadline=$((SECONDS + limit))
  until screen_matches "$@"; do
    game_alive || fail_step "waiting for $description"
    [ "$SECONDS" -lt "$deadline" ] || fail_step "$description did not show within $limit s"
    sleep 0.5
  done
}

# The first tip's note sits beside the falling leaf, which lands somewhere new on
# every run, so it is found by its parchment: the pixels of that colour, opened
# to drop thin lines such as cloud rims, bound the note. The search runs on
# every second pixel, which is plenty for a note this size and five times as
# fast. Sets tip_note to the note's "width height x y" on the screen, or to
# nothing while no such note shows. The status bar at the bottom, of the same
# colour, is left out.
readonly TIP_PARCHMENT="srgb(251,243,218)"
tip_note=""
find_tip_note() {
  tip_note=""
  take_screenshot
  local box
  box=$(timeout 60 "$CONVERT" "xwd:$scratch/screen.xwd" -crop "${SCREEN_WIDTH}x860+0+0" +repage \
    -sample 50% -fuzz 1% -fill white -opaque "$TIP_PARCHMENT" -fill black +opaque white \
    -morphology Open Square:4 -format '%@' info: 2>/dev/null) || box=""
  if [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    local width=$((BASH_REMATCH[1] * 2)) height=$((BASH_REMATCH[2] * 2))
    # The tip's note is about 312x218 on this screen; anything else is not it.
    if [ "$width" -ge 280 ] && [ "$width" -le 340 ] && [ "$height" -ge 190 ] && [ "$height" -le 250 ]; then
      tip_note="$width $height $((BASH_REMATCH[3] * 2)) $((BASH_REMATCH[4] * 2))"
    fi
  fi
}

# --- playing -----------------------------------------------------------------

# A person's click: move, rest, press, hold, release.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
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
      XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" SDL_AUDIODRIVER=dummy \
      "$binary"
  ) >"$scratch/game.log" 2>&1 </dev/null &
  game_pid=$!
  local deadline=$((SECONDS + 90))
  until timeout 10 xdotool search --onlyvisible --pid "$game_pid" --name '^Fenwold' >/dev/null 2>&1; do
    game_alive || fail_step "waiting for the game's window"
    [ "$SECONDS" -lt "$deadline" ] || fail_step "the game's window did not open within 90 s"
    sleep 0.5
  done
}

# Screens are told apart by a few pixels each, at 1280x1024 full screen, away
# from where the pointer was left.
readonly NAME_WINDOW=("680,585=250,238,206" "480,440=248,236,201" "540,756=106,146,66")
readonly PLAYER_LIST=("690,542=112,24,0" "600,800=240,229,192" "660,990=42,93,31")
readonly MAIN_MENU=("600,800=96,168,77" "1060,215=235,181,91")
readonly COMIC_PAGE=("300,925=247,234,205" "1000,940=247,234,205" "300,1000=247,234,205")
readonly GARDEN_MAP=("260,975=90,164,73" "1110,958=237,201,77")
readonly WELCOME_NOTE=("400,250=250,238,205" "740,270=112,151,73")
readonly LEVEL_BAR=("80,872=217,174,26")

play_to_level_one() {
  wait_for_screen "the name window on the main menu" 90 "${NAME_WINDOW[@]}"
  xdotool type --delay 150 "$PLAYER_NAME"
  sleep 0.3
  xdotool key Return

  wait_for_screen "the player list" 60 "${PLAYER_LIST[@]}"
  click 720 970
  wait_for_screen "the main menu" 60 "${MAIN_MENU[@]}"
  click 1010 226

  # The start comic has a few pages; Next goes on until the map shows.
  wait_for_screen "the start comic" 90 "${COMIC_PAGE[@]}"
  local pages=0
  until screen_matches "${GARDEN_MAP[@]}"; do
    game_alive || fail_step "paging through the start comic"
    [ "$pages" -lt 8 ] || fail_step "the map did not show after $pages pages of the start comic"
    click 1160 958
    pages=$((pages + 1))
    sleep 2.5
  done

  click 294 980
  wait_for_screen "the welcome note of level 1" 90 "${WELCOME_NOTE[@]}"
  click 792 270
  # The pointer goes aside so it never hides part of the tip.
  sleep 0.5
  xdotool mousemove $((SCREEN_WIDTH - 10)) $((SCREEN_HEIGHT / 2))

  local deadline=$((SECONDS + 90))
  find_tip_note
  until [ -n "$tip_note" ]; do
    game_alive || fail_step "waiting for the first tip"
    [ "$SECONDS" -lt "$deadline" ] || fail_step "the first tip did not show within 90 s"
    sleep 0.5
    find_tip_note
  done
  # The note grows in; its size is final once two looks agree.
  local note=""
  deadline=$((SECONDS + 30))
  until [ -n "$tip_note" ] && [ "$tip_note" = "$note" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail_step "the first tip did not settle"
    note="$tip_note"
    sleep 0.5
    find_tip_note
  done
  local width height x y
  read -r width height x y <<<"$note"
  # OK sits centred, 180 pixels below the top of the parchment.
  click $((x + width / 2)) $((y + 180))
  sleep 0.5
  xdotool mousemove $((SCREEN_WIDTH - 10)) $((SCREEN_HEIGHT / 2))

  deadline=$((SECONDS + 30))
  find_tip_note
  until [ -z "$tip_note" ] && screen_matches "${LEVEL_BAR[@]}"; do
    game_alive || fail_step "closing the first tip"
    [ "$SECONDS" -lt "$deadline" ] || fail_step "the first tip did not close"
    sleep 0.5
    find_tip_note
  done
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
    timeout 60 "$CONVERT" "xwd:$scratch/screen.xwd" "$picture" || fail "could not write $picture"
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
