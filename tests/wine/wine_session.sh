# Sourced by each test that runs a Windows build under Wine (the 32-bit release or its 64-bit
# twin, as VELQUOR_WINE_LANE says). It starts a private X server and a fresh Wine prefix, runs
# the intro in them, looks at the screen, and removes everything it started when the test ends,
# whatever the outcome, a time-out's signal included. Tests may run in parallel: each passes its
# own display number, and each session has its own prefix.
#
# Exit status 77 tells CTest the test was skipped (no Windows build, or a tool is missing).

source "$(dirname "${BASH_SOURCE[0]}")/../x_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../wine_lane.sh"
# The application title, which is the caption of the intro's error boxes, as the intro's
# source sets it.
INTRO_TITLE=$(sed -n 's/.*kApplicationTitle = "\(.*\)";.*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../src/intro/identity.h")
readonly INTRO_TITLE

SESSION_DIR=""
SESSION_PREFIX=""
WATCHDOG_PID=""
XVFB_PID=""
INTRO_PID=""
INTRO_STATUS=""

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# What the program said last goes with a failure: Wine's and the X library's own words (an X
# server that went away, a crash) often tell why it ended.
fail() {
  echo "FAILED: $*"
  if [ -n "$SESSION_DIR" ] && [ -s "$SESSION_DIR/stderr.txt" ]; then
    echo "The program's last words on standard error:"
    tail -n 12 "$SESSION_DIR/stderr.txt"
  fi
  exit 1
}

# Checks that the Windows build and the tools exist; skips the test otherwise.
require_session_tools() {
  local exe="$1"
  [ -n "$exe" ] || skip "no $WINE_LANE build: configure with -DVELQUOR_${WINE_LANE^^}_DIR=<its build dir>"
  [ -f "$exe" ] || skip "$exe not found: build the $WINE_LANE preset first"
  [ -n "$INTRO_TITLE" ] || fail "no kApplicationTitle found in src/intro/identity.h"
  local missing
  missing=$(wine_lane_missing)
  [ -z "$missing" ] || skip "$missing"
  local tool
  for tool in Xvfb xwininfo xwd convert xdotool; do
    command -v "$tool" >/dev/null || skip "$tool not found (apt-get install xvfb x11-apps imagemagick xdotool)"
  done
}

end_session() {
  if [ -n "$WATCHDOG_PID" ]; then
    kill "$WATCHDOG_PID" 2>/dev/null
    wait "$WATCHDOG_PID" 2>/dev/null
  fi
  if [ -n "$INTRO_PID" ] && kill -0 "$INTRO_PID" 2>/dev/null; then
    kill "$INTRO_PID" 2>/dev/null
  fi
  # Ends the Wine processes of this session's own prefix only.
  if [ -n "$SESSION_PREFIX" ]; then
    WINEPREFIX="$SESSION_PREFIX" "$WINE_SERVER" -k 2>/dev/null
    WINEPREFIX="$SESSION_PREFIX" "$WINE_SERVER" -w 2>/dev/null
  fi
  stop_x_server
  [ -n "$SESSION_DIR" ] && rm -rf "$SESSION_DIR"
}

# open_session_dir: the session's own directory (a prefix takes 0.5-0.7 GB), removed with
# everything in it when the test ends. CTest's time-out kills in a way no script can answer, so
# a test that runs past VELQUOR_WINE_TEST_SECONDS (set below that time-out) fails by itself
# first: the script is told to end, and the session's Wine processes, which it may be waiting
# for, are ended.
open_session_dir() {
  [ -z "$SESSION_DIR" ] || return 0
  SESSION_DIR=$(mktemp -d /tmp/velquor-wine.XXXXXX)
  trap end_session EXIT
  trap 'exit 1' TERM INT HUP
  local seconds=${VELQUOR_WINE_TEST_SECONDS:-} script=$$
  [ -n "$seconds" ] || return 0
  (
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$seconds" &
    sleeper=$!
    wait "$sleeper"
    echo "FAILED: the test did not end within $seconds s"
    kill -TERM "$script"
    WINEPREFIX="$SESSION_DIR/prefix" "$WINE_SERVER" -k 2>/dev/null
  ) &
  WATCHDOG_PID=$!
}

# start_session DISPLAY_NUMBER SCREEN: an X server with one screen (e.g. 640x480x24) and a new
# prefix.
start_session() {
  local display_number="$1" screen="$2"
  open_session_dir
  start_x_server "$display_number" "$screen" "$SESSION_DIR/xvfb.log" ||
    fail "no X server could be started near display :$display_number"
  make_prefix
}

# A fresh Wine prefix inside the session; programs without windows need nothing else.
make_prefix() {
  open_session_dir
  SESSION_PREFIX="$SESSION_DIR/prefix"
  export WINEPREFIX="$SESSION_PREFIX" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  # Making a prefix fails now and then on a busy machine; a fresh prefix then usually works.
  local attempt
  for attempt in 1 2 3; do
    "$WINE_LOADER" wineboot -i >"$SESSION_DIR/wineboot.log" 2>&1 && break
    [ "$attempt" -lt 3 ] || fail "wineboot failed: $(tail -5 "$SESSION_DIR/wineboot.log")"
    "$WINE_SERVER" -k 2>/dev/null
    rm -rf "$SESSION_PREFIX"
  done
  "$WINE_SERVER" -w
}

# sound_into_file FILE: ALSA's default device, which Wine's waveOut plays to, writes the raw
# sound into FILE; through HOME, so this is done before the prefix's programs start.
sound_into_file() {
  open_session_dir
  mkdir -p "$SESSION_DIR/home"
  printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$1" \
    >"$SESSION_DIR/home/.asoundrc"
  export HOME="$SESSION_DIR/home"
}

# sounding_bytes FILE [BYTES]: how many bytes of the sound file, or of its newest BYTES, are not
# zero: the music, once it sounds. 0 while there is no file.
sounding_bytes() {
  [ -e "$1" ] || {
    echo 0
    return
  }
  if [ -n "${2:-}" ]; then
    tail -c "$2" "$1" | tr -d '\0' | wc -c
  else
    tr -d '\0' <"$1" | wc -c
  fi
}

# One second of the sound as waveOut plays it: 44.1 kHz, 16-bit stereo.
readonly SOUND_SECOND_BYTES=176400

# find_user_temp_dir: sets USER_TEMP_DIR to the prefix's temporary directory, where the intro
# puts its files; fails without one.
find_user_temp_dir() {
  local directory
  USER_TEMP_DIR=""
  for directory in "$WINEPREFIX"/drive_c/users/*/Temp; do
    [ -d "$directory" ] && USER_TEMP_DIR="$directory"
  done
  [ -n "$USER_TEMP_DIR" ] || fail "the prefix has no user temporary directory"
}

# expect_temp_dir_empty: nothing is left in the prefix's temporary directory.
expect_temp_dir_empty() {
  local left
  left=$(ls -A "$USER_TEMP_DIR")
  [ -z "$left" ] || fail "left in the temporary directory: $left"
}

# Every program of the prefix then runs inside a Wine desktop of this size (e.g. 640x480).
# The settings are checked in the prefix's user registry file, which the server writes as it
# ends, and made again if missing: on a busy machine a program once saw only the X screen's own
# modes, as it does without them, while `reg` reports nothing here.
use_virtual_desktop() {
  local attempt
  for attempt in 1 2 3; do
    "$WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    "$WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f \
      >/dev/null 2>&1
    "$WINE_SERVER" -w
    grep -qxF '"Desktop"="Default"' "$WINEPREFIX/user.reg" &&
      grep -qxF "\"Default\"=\"$1\"" "$WINEPREFIX/user.reg" && return
  done
  fail "the Wine desktop of $1 could not be set in the prefix"
}

# launch_intro EXE: starts the program directly, so that its own exit status comes back; its
# standard error goes to $SESSION_DIR/stderr.txt.
launch_intro() {
  "$WINE_LOADER" "$1" >"$SESSION_DIR/stdout.txt" 2>"$SESSION_DIR/stderr.txt" &
  INTRO_PID=$!
}

intro_is_running() {
  kill -0 "$INTRO_PID" 2>/dev/null
}

# press_until_exit KEY SECONDS: presses the key, again every few seconds in case the intro was
# not ready for it (the machine may be busy with other tests), until the program ends, which
# must be with status 0.
press_until_exit() {
  local key="$1" deadline=$((SECONDS + $2))
  while intro_is_running && [ "$SECONDS" -lt "$deadline" ]; do
    press "$key"
    local wait_until=$((SECONDS + 3))
    while intro_is_running && [ "$SECONDS" -lt "$wait_until" ]; do sleep 0.1; done
  done
  wait_for_exit 1
  [ "$INTRO_STATUS" -eq 0 ] || fail "exit status $INTRO_STATUS, expected 0"
}

# expect_error_box MESSAGE: the intro's error box comes up with the application title as its
# caption and MESSAGE on standard error, and is dismissed.
expect_error_box() {
  local message="$1"
  wait_for_window_named "$INTRO_TITLE" 60
  grep -qF "$message" "$SESSION_DIR/stderr.txt" ||
    fail "standard error lacks \"$message\""
  echo "error box \"$INTRO_TITLE\" is up; standard error says \"$message\""
  dismiss_box "$INTRO_TITLE" 30
}

# wait_for_exit SECONDS: sets INTRO_STATUS; fails the test if the program does not end in time.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while intro_is_running; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the intro did not end within $1 s"
    sleep 0.1
  done
  wait "$INTRO_PID"
  INTRO_STATUS=$?
  INTRO_PID=""
}

# wait_for_window_of_size WIDTHxHEIGHT SECONDS: waits until a top-level X window of that size
# exists (the Wine desktop after the display mode change, for instance).
wait_for_window_of_size() {
  local size="$1" deadline=$((SECONDS + $2))
  until xwininfo -root -children 2>/dev/null | grep -q " ${size}+"; do
    intro_is_running || fail "the intro ended while waiting for a ${size} window"
    [ "$SECONDS" -lt "$deadline" ] || fail "no ${size} window appeared within $2 s"
    sleep 0.1
  done
}

# The X window id of the top-level window with exactly this title, empty when there is none.
# (xdotool's own search ignores case, and the main window's caption differs only in case.)
# Windows of one pixel are left out: Wine's stand-ins for windows of no size, among them the
# application's own window, which carries the application title as the error box does.
window_named() {
  xwininfo -root -children 2>/dev/null | grep -F "\"$1\"" | grep -v " 1x1+" | head -n 1 |
    awk '{print $1}'
}

# wait_for_window_named NAME SECONDS: waits for a window with that title (an error box's
# caption, for instance).
wait_for_window_named() {
  local name="$1" deadline=$((SECONDS + $2))
  until [ -n "$(window_named "$name")" ]; do
    intro_is_running || fail "the intro ended while waiting for the window \"$name\""
    [ "$SECONDS" -lt "$deadline" ] || fail "no window \"$name\" appeared within $2 s"
    sleep 0.1
  done
}

# press_in_window NAME KEY: sends a key to the window with that title, by putting the pointer
# over it (with no window manager, the keyboard goes to the window under the pointer).
press_in_window() {
  local window
  window=$(window_named "$1")
  [ -n "$window" ] || fail "no window \"$1\" to press $2 in"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key "$2"
}

# dismiss_box NAME SECONDS: presses Return in the box with that title, again every few seconds
# in case the key came too early, until the box is gone.
dismiss_box() {
  local name="$1" deadline=$((SECONDS + $2))
  while [ -n "$(window_named "$name")" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the box \"$name\" did not close on Return"
    press_in_window "$name" Return
    local wait_until=$((SECONDS + 3))
    while [ -n "$(window_named "$name")" ] && [ "$SECONDS" -lt "$wait_until" ]; do sleep 0.1; done
  done
}

# save_top_left PNG: a picture of the screen's top-left 320x240 pixels, where the intro's
# frame is drawn.
save_top_left() {
  local attempt
  # A read fails when the screen changes its size meanwhile (a display mode change).
  for attempt in 1 2 3 4 5; do
    xwd -root -silent 2>/dev/null | convert xwd:- -crop 320x240+0+0 +repage "png:$1" 2>/dev/null &&
      return
    sleep 0.1
  done
  fail "the screen could not be read"
}

# picture_moves: true when two pictures of the top-left 320x240, half a second apart
# (moving-1.png, moving-2.png), differ: the intro is drawing frames.
picture_moves() {
  save_top_left moving-1.png
  sleep 0.5
  save_top_left moving-2.png
  [ "$(compare -metric AE moving-1.png moving-2.png null: 2>&1)" != 0 ]
}

# wait_for_drawing SECONDS: waits until the intro draws frames.
wait_for_drawing() {
  local deadline=$((SECONDS + $1))
  until picture_moves; do
    intro_is_running || fail "the intro ended while waiting for its frames"
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "no frame drawn for $1 s: moving-1.png and moving-2.png, half a second apart, are equal"
  done
}

# The corner where Space shows the frame-rate read-out, in white.
readonly READOUT_AREA=64x16+0+0

# wait_for_readout shown|hidden SECONDS: waits until the read-out's white pixels are there, or
# gone, at the top-left (readout.png); READOUT_PIXELS is their number then.
wait_for_readout() {
  local wanted="$1" deadline=$((SECONDS + $2))
  while :; do
    save_top_left readout.png
    READOUT_PIXELS=$(count_pixels readout.png ffffff "$READOUT_AREA")
    { [ "$READOUT_PIXELS" -gt 0 ] && [ "$wanted" = shown ]; } && return
    { [ "$READOUT_PIXELS" -eq 0 ] && [ "$wanted" = hidden ]; } && return
    [ "$SECONDS" -lt "$deadline" ] || fail "the read-out is not $wanted after $2 s (readout.png)"
    sleep 0.2
  done
}

# wait_for_picture SECONDS: waits until the intro draws something other than black at the
# screen's top-left 320x240 (the first frames are black).
wait_for_picture() {
  local deadline=$((SECONDS + $1))
  while :; do
    save_top_left "$SESSION_DIR/picture.png"
    [ "$(count_pixels "$SESSION_DIR/picture.png" 000000)" -lt $((320 * 240)) ] && return
    intro_is_running || fail "the intro ended before it drew a picture"
    [ "$SECONDS" -lt "$deadline" ] || fail "the intro drew nothing but black for $1 s"
    sleep 0.2
  done
}

# count_pixels PNG RRGGBB [GEOMETRY]: how many pixels of exactly that colour the picture has,
# within the region WIDTHxHEIGHT+X+Y if given.
count_pixels() {
  local picture="$1" colour="$2" region="${3:-}"
  local crop=()
  [ -n "$region" ] && crop=(-crop "$region" +repage)
  convert "$picture" "${crop[@]}" -alpha off -depth 8 txt:- | grep -ci "#${colour} "
}

# press KEY: sends a key to the intro. With no window manager the X server gives the keyboard
# to the window under the pointer, so the pointer goes to the intro's frame first.
press() {
  xdotool mousemove 160 120 key "$1"
}
