#!/bin/bash
# The Windows intro under Wine (either lane) with its music heard: ALSA's default device, which Wine's
# waveOut plays to, writes the sound into a file of the session. In a 640x480 Wine desktop the
# display goes to 320x240 as the frame timer starts; the screen stays black and silent for the
# 100 waiting ticks (1.5 s), then the music starts and keeps sounding. While it plays, both
# temporary files are in the prefix's temporary directory with the payloads' bytes; Escape ends
# the program with status 0 and takes them away.
#   music_under_wine.sh EXE LIBRARY_DLL MODULE_FILE DISPLAY_NUMBER
source "$(dirname "$0")/../wine/wine_session.sh"
exe="$1" library="$2" module="$3"
require_session_tools "$exe"
[ -f "$library" ] || skip "$library not found: build the 64-bit Windows twin first"
start_session "$4" 1024x768x24

audio="$SESSION_DIR/audio.raw"
sound_into_file "$audio"
use_virtual_desktop 640x480

find_user_temp_dir
temp_dir=$USER_TEMP_DIR

milliseconds() { echo $(($(date +%s%N) / 1000000)); }

launch_intro "$exe"
wait_for_window_of_size 320x240 60
mode_at=$(milliseconds)
[ "$(sounding_bytes "$audio")" -eq 0 ] || fail "sound before the start frame, as the display went to 320x240"

until [ "$(sounding_bytes "$audio")" -gt 0 ]; do
  intro_is_running || fail "the intro ended before its music started"
  [ $(($(milliseconds) - mode_at)) -lt 30000 ] || fail "no music within 30 s of the display mode change"
  sleep 0.05
done
delay=$(($(milliseconds) - mode_at))
echo "music started ${delay} ms after the display went to 320x240"
# 100 ticks of at least 15 ms; a busy machine only makes the wait longer. The mode change is
# seen by polling, which may come a few hundred milliseconds late, hence the margin.
[ "$delay" -ge 1000 ] || fail "the music started ${delay} ms after the mode change, before the start frame"

# The program carries them packed; what it writes out is the plain library and module.
cmp -s "$temp_dir/BassMod.dll" "$library" ||
  fail "BassMod.dll in $temp_dir is not the built library $library: $(ls -l "$temp_dir")"
cmp -s "$temp_dir/Module.mod" "$module" ||
  fail "Module.mod in $temp_dir is not the module $module: $(ls -l "$temp_dir")"
echo "temporary files: BassMod.dll and Module.mod, the built library's and the module's bytes"

# Three seconds on, the newest second of sound is not silent either.
sleep 3
intro_is_running || fail "the intro ended while its music played"
recent=$(sounding_bytes "$audio" "$SOUND_SECOND_BYTES")
echo "non-zero bytes in the newest $SOUND_SECOND_BYTES bytes of sound: $recent"
[ "$recent" -gt 1000 ] || fail "the music fell silent"

press_until_exit Escape 30
expect_temp_dir_empty
echo "PASSED"
