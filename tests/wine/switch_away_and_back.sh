#!/bin/bash
# Switching away from the full-screen intro and back, as a user does on a Windows desktop; the
# desktop stand-in plays the parts Wine lacks (taskbar, Alt+Tab, screen saver, another program).
# In a 640x480 Wine desktop: first another program changes the display mode (to 640x480 at 32,
# then at 8 bits) while the intro is in front, and the intro sets its own mode again and draws
# on, with no switch away. Then another program's window takes the foreground, the intro's main
# window is minimised and the display gets the desktop's size back. Then the taskbar button,
# Alt+Tab and a screen saver that goes each bring the intro back: its main window restored and in
# the foreground, the display at 320x240 again and frames drawn. Minimised from its own taskbar
# button the intro draws nothing; a second click brings it back. Afterwards the read-out still
# toggles, the music still plays, and Escape ends the program with status 0, its temporary files
# gone.
#   switch_away_and_back.sh EXE DISPLAY_NUMBER DESKTOP_EXE
source "$(dirname "$0")/wine_session.sh"
exe="$1" desktop_exe="$3"
require_session_tools "$exe"
[ -f "$desktop_exe" ] || skip "$desktop_exe not found: no Windows C compiler for $WINE_LANE"
readonly CAPTION=$(sed -n 's/.*kMainWindowCaption = "\(.*\)";.*/\1/p' \
  "$(dirname "$0")/../../src/intro/identity.h")
readonly OTHER="Another program" SAVER="Screen saver"
start_session "$2" 1024x768x24
audio="$SESSION_DIR/audio.raw"
sound_into_file "$audio"
use_virtual_desktop 640x480
find_user_temp_dir

# The stand-in's lines end as Windows ends them, with a carriage return; its status is kept.
desktop() {
  "$WINE_LOADER" "$desktop_exe" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# wait_for_state STATE SECONDS: waits until the desktop stand-in sees the intro's button window,
# its main window and the foreground window so (e.g. 'button=normal owned=minimised
# foreground="Another program"').
wait_for_state() {
  local deadline=$((SECONDS + $2)) state
  until state=$(desktop state "$INTRO_TITLE") && [ "$state" = "$1" ]; do
    intro_is_running || fail "the intro ended while waiting for: $1"
    [ "$SECONDS" -lt "$deadline" ] || fail "after $2 s: $state; expected: $1"
    sleep 0.2
  done
}

# gone_to WINDOW: the intro gave way to that window of another program.
gone_to() {
  wait_for_window_of_size 640x480 30
  wait_for_state "button=normal owned=minimised foreground=\"$1\"" 10
  # A moment more away, as a user reads a notification.
  sleep 1
  echo "${SECONDS} s: away: \"$1\" in the foreground, the intro's main window minimised, the display 640x480"
}

# back_by WAY: the intro is back in front and drawing.
back_by() {
  wait_for_window_of_size 320x240 30
  wait_for_drawing 20
  wait_for_state "button=normal owned=normal foreground=\"$CAPTION\"" 10
  echo "${SECONDS} s: back by $1: main window restored and in the foreground, 320x240, frames drawn"
}

launch_intro "$exe"
wait_for_window_of_size 320x240 60
wait_for_picture 60
wait_for_drawing 20
echo "${SECONDS} s: drawing full screen at 320x240"

# Another program changes the display mode while the intro is in front: the intro sets its own
# mode again and draws on, with no switch away.
for bits in 32 8; do
  desktop mode 640 480 "$bits" || fail "the desktop stand-in could not set 640x480x$bits"
  back_by "setting its mode again after another program set 640x480x$bits"
done

# The other program's window stays until the session's Wine processes end; its output goes to
# the session's folder, so that a copy that outlives the script cannot hold CTest's pipe open.
desktop away >"$SESSION_DIR/away.log" 2>&1 &
gone_to "$OTHER"
desktop click "$INTRO_TITLE"
back_by "a click on the taskbar button"

desktop alt-tab "$OTHER"
gone_to "$OTHER"
desktop alt-tab "$INTRO_TITLE"
back_by "Alt+Tab"

desktop saver &
saver=$!
gone_to "$SAVER"
# The user moves the mouse: the saver goes (twice, in case the system's first report of the
# pointer over the saver is this move).
xdotool mousemove 200 150 sleep 0.5 mousemove 240 180
wait "$saver"
back_by "the screen saver's end"

desktop click "$INTRO_TITLE"
wait_for_state "button=minimised owned=hidden foreground=\"$CAPTION\"" 30
picture_moves && fail "frames drawn while minimised from the taskbar (moving-1.png, moving-2.png)"
echo "${SECONDS} s: minimised from the taskbar button: the main window hidden, no frames drawn"
desktop click "$INTRO_TITLE"
back_by "a second click on the taskbar button"

press space
wait_for_readout shown 10
press space
wait_for_readout hidden 10
echo "read-out: shown on Space, hidden on the next"

sounded=$(stat -c %s "$audio")
sleep 1
[ "$(stat -c %s "$audio")" -gt "$sounded" ] || fail "no sound played for a second"
recent=$(sounding_bytes "$audio" "$SOUND_SECOND_BYTES")
[ "$recent" -gt 1000 ] || fail "the music fell silent: $recent non-zero bytes in the newest second"
echo "music: $recent non-zero bytes in the newest $SOUND_SECOND_BYTES bytes of sound"

press_until_exit Escape 30
expect_temp_dir_empty
echo "PASSED"
