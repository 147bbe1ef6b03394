#!/bin/bash
# Records what one lane's intro shows and plays, for lanes_agree.sh: in a 640x480 Wine desktop,
# with waveOut playing into a file, screenshots of the frame from the moment the display goes to
# 320x240 (when the frame timer starts) to a few seconds after the first picture, each named by
# the milliseconds since then, and the sound of the run. Escape then ends the program with status 0.
#   VELQUOR_WINE_LANE=win32|win64 record_lane.sh EXE DISPLAY_NUMBER OUT_DIR
source "$(dirname "$0")/wine_session.sh"
exe="$1" out="$3"
# The recording goes on this long after the first picture (tick 101, when the music starts as
# well), however late that comes on a busy machine, and ends in any case after the longest time.
readonly AFTER_PICTURE_MILLISECONDS=3500
readonly LONGEST_MILLISECONDS=30000
require_session_tools "$exe"
start_session "$2" 1024x768x24
sound_into_file "$SESSION_DIR/audio.raw"
use_virtual_desktop 640x480
rm -rf "$out"
mkdir -p "$out/shots"
milliseconds() { echo $(($(date +%s%N) / 1000000)); }

launch_intro "$exe"
wait_for_window_of_size 320x240 60
mode_at=$(milliseconds)
picture_at=""
while :; do
  # The screen is read at once; the conversion after it takes the time.
  elapsed=$(($(milliseconds) - mode_at))
  [ "$elapsed" -lt "$LONGEST_MILLISECONDS" ] || break
  [ -z "$picture_at" ] || [ $((elapsed - picture_at)) -lt "$AFTER_PICTURE_MILLISECONDS" ] || break
  save_top_left "$out/shots/$elapsed.png"
  if [ -z "$picture_at" ] &&
    [ "$(convert "$out/shots/$elapsed.png" -format '%[fx:maxima]' info:)" != 0 ]; then
    picture_at=$elapsed
  fi
done
[ -n "$picture_at" ] || fail "no picture within $LONGEST_MILLISECONDS ms of the display mode change"
intro_is_running || fail "the intro ended while it was recorded"
press_until_exit Escape 30
cp "$SESSION_DIR/audio.raw" "$out/audio.raw" 2>/dev/null || : >"$out/audio.raw"
echo "$WINE_LANE: $(ls "$out/shots" | wc -l) screenshots, $(stat -c %s "$out/audio.raw") bytes of sound"
