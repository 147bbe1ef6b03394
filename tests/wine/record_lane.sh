#!/bin/bash
# Records what one lane's intro shows and plays, for lanes_agree.sh: in a 640x480 Wine desktop,
# with waveOut playing into a file, screenshots of the frame for a few seconds from the moment
# the display goes to 320x240 (when the frame timer starts), each named by the milliseconds
# since then, and the sound of the run. Escape then ends the program with status 0.
#   VELQUOR_WINE_LANE=win32|win64 record_lane.sh EXE DISPLAY_NUMBER OUT_DIR
source "$(dirname "$0")/wine_session.sh"
exe="$1" out="$3"
# Long enough for the music to play a few seconds after its start at tick 100.
readonly RECORD_MILLISECONDS=6000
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
while :; do
  # The screen is read at once; the conversion after it takes the time.
  elapsed=$(($(milliseconds) - mode_at))
  [ "$elapsed" -lt "$RECORD_MILLISECONDS" ] || break
  save_top_left "$out/shots/$elapsed.png"
done
intro_is_running || fail "the intro ended while it was recorded"
press_until_exit Escape 30
cp "$SESSION_DIR/audio.raw" "$out/audio.raw" 2>/dev/null || : >"$out/audio.raw"
echo "$WINE_LANE: $(ls "$out/shots" | wc -l) screenshots, $(stat -c %s "$out/audio.raw") bytes of sound"
