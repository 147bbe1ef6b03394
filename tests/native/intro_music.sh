#!/bin/bash
# The native SDL2 intro with its real music library, on a private X server, with its temporary
# directory in the test's own folder. Two modes:
#   disk: SDL's disk audio driver writes what the intro plays into a file, in real time. The
#         driver creates that file when the library opens its output, which the intro does at
#         the start frame, so the file's appearance marks the music's start. The window is seen
#         by polling, which may come late on a busy machine, so the firm bound is taken from the
#         program's start: never before 100 ticks of 15 ms. The delay after the window is
#         reported (about 1.5 s) and only bounded generously above. The music still sounds
#         seconds later.
#   none: no sound device at all: the intro runs all the same and still loads the module, and
#         says so in one line of its own; on a machine without a sound card SDL is sent to ALSA,
#         whose own eight lines about the missing card must not show.
# In both, the two temporary files are there with the payloads' bytes while the music plays.
# The ending: Escape ends the program with status 0; SIGINT, SIGTERM and SIGHUP end it the same
# way, and then by that signal (a shell's status 128 + its number). Nothing is left behind.
#   intro_music.sh EXE LIBRARY_FILE MODULE_FILE DISPLAY_NUMBER disk|none Escape|INT|TERM|HUP
set -u
source "$(dirname "$0")/../x_server.sh"
exe="$1" library="$2" module="$3" display_number="$4" mode="$5" ending="$6"
readonly BYTES_PER_SECOND=$((44100 * 4))

source "$(dirname "$0")/../verdict.sh"

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool not found (apt-get install xvfb xdotool x11-utils)"
done

work=$(mktemp -d /tmp/velquor-native-test.XXXXXX)
XVFB_PID=""
INTRO_PID=""
cleanup() {
  [ -n "$INTRO_PID" ] && kill "$INTRO_PID" 2>/dev/null
  stop_x_server
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$display_number" 1024x768x24 "$work/xvfb.log" ||
  fail "no X server could be started near display :$display_number"

# Milliseconds since the program was started.
now() { echo $((($(date +%s%N) - started) / 1000000)); }
running() { kill -0 "$INTRO_PID" 2>/dev/null; }

mkdir "$work/tmp"
audio="$work/audio.raw"
if [ "$mode" = disk ]; then
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
elif [ -e /dev/snd ]; then
  export SDL_AUDIODRIVER=nonexistent
else
  export SDL_AUDIODRIVER=alsa
fi
started=$(date +%s%N)
TMPDIR="$work/tmp" SDL_VIDEODRIVER=x11 "$exe" >"$work/output.txt" 2>&1 &
INTRO_PID=$!

window=""
until [ -n "$window" ]; do
  running || fail "the intro ended before its window appeared: $(cat "$work/output.txt")"
  [ "$(now)" -lt 20000 ] || fail "no window within 20 s"
  window=$(xdotool search --name velquor 2>/dev/null | head -n 1)
done
window_at=$(now)
echo "window after ${window_at} ms"
[ "$mode" = disk ] && [ -e "$audio" ] && fail "sound before the start frame, as the window appeared"

# The private directory and its two files, the payloads' bytes as built (they are carried packed).
files_seen=0
check_files() {
  local directory
  for directory in "$work"/tmp/velquor-*; do
    [ -d "$directory" ] || return 1
    cmp -s "$directory/BassMod.dll" "$library" || return 1
    cmp -s "$directory/Module.mod" "$module" || return 1
    files_seen=1
    return 0
  done
  return 1
}

# Non-zero bytes in LENGTH bytes of the audio file from OFFSET.
sounding_bytes() {
  tail -c +$(($1 + 1)) "$audio" | head -c "$2" | tr -d '\0' | wc -c
}

if [ "$mode" = disk ]; then
  until [ -e "$audio" ]; do
    running || fail "the intro ended before the music started"
    [ "$(now)" -lt $((window_at + 20000)) ] || fail "no music within 20 s of the window"
    sleep 0.01
  done
  music_at=$(now)
  delay=$((music_at - window_at))
  echo "music started ${music_at} ms after the program, ${delay} ms after the window appeared"
  # 100 ticks of at least 15 ms each, less one tick's rounding; a busy machine only makes the
  # wait longer.
  [ "$music_at" -ge 1485 ] || fail "the music started ${music_at} ms after the program, before the start frame"
  [ "$delay" -le 10000 ] || fail "the music started ${delay} ms after the window, long after the start frame"
  until check_files; do
    [ "$(now)" -lt $((window_at + 30000)) ] || fail "the temporary files are not there with the payloads' bytes"
    sleep 0.05
  done
  # Four seconds of music: its first half second and its last second both sound.
  until [ "$(stat -c %s "$audio")" -ge $((4 * BYTES_PER_SECOND)) ]; do
    running || fail "the intro ended while playing"
    [ "$(now)" -lt $((window_at + 40000)) ] || fail "the music stalled at $(stat -c %s "$audio") bytes"
    sleep 0.1
  done
  first=$(sounding_bytes 0 $((BYTES_PER_SECOND / 2)))
  last=$(sounding_bytes $((3 * BYTES_PER_SECOND)) "$BYTES_PER_SECOND")
  echo "non-zero bytes: $first in the first half second, $last in the fourth second"
  [ "$first" -gt 1000 ] || fail "the music is silent at its start"
  [ "$last" -gt 1000 ] || fail "the music is silent after three seconds"
else
  # Past the start frame the module is loaded, output or not.
  until check_files; do
    running || fail "the intro ended without sound"
    [ "$(now)" -lt $((window_at + 30000)) ] || fail "the temporary files are not there with the payloads' bytes"
    sleep 0.05
  done
  echo "temporary files present $(($(now) - window_at)) ms after the window"
  sleep 1
  running || fail "the intro ended by itself without a sound device"
  lines=$(wc -l <"$work/output.txt")
  [ "$lines" -eq 1 ] && grep -qF "velquor: no music: no sound device" "$work/output.txt" ||
    fail "expected one line about the missing sound device, got $lines: $(cat "$work/output.txt")"
fi

if [ "$ending" != Escape ]; then
  signalled=$(date +%s%N)
  kill -"$ending" "$INTRO_PID"
  wait "$INTRO_PID"
  status=$?
  INTRO_PID=""
  echo "SIG$ending ended the intro in $((($(date +%s%N) - signalled) / 1000000)) ms"
  expected=$((128 + $(kill -l "$ending")))
  [ "$status" -eq "$expected" ] || fail "exit status $status after SIG$ending, expected $expected"
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "left in the temporary directory: $left"
  echo "PASSED"
  exit 0
fi

# Escape, again every few seconds in case the machine was too busy to take it.
deadline=$((SECONDS + 30))
while running && [ "$SECONDS" -lt "$deadline" ]; do
  # The window may be between states when asked (it grows to cover the screen): then aim at
  # the screen's corner, which the full-screen window covers anyway.
  X=0
  Y=0
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  xdotool mousemove $((X + 10)) $((Y + 10)) key Escape 2>/dev/null
  for tick in $(seq 30); do
    running || break
    sleep 0.1
  done
done
running && fail "Escape did not end the intro"
wait "$INTRO_PID"
status=$?
INTRO_PID=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0: $(cat "$work/output.txt")"
left=$(ls -A "$work/tmp")
[ -z "$left" ] || fail "left in the temporary directory: $left"
echo "PASSED"
