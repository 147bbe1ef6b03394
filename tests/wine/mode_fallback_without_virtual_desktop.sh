#!/bin/bash
# The intro straight on a 640x480 X screen, without a Wine desktop: DirectDraw lists 16-bit
# modes at the screen's own size only, so 320x240 cannot be set and the intro takes its
# fallback mode without an error box, drawing the frame unscaled at the top-left corner.
#   mode_fallback_without_virtual_desktop.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/wine_session.sh"
exe="$1"
require_session_tools "$exe"
start_session "$2" 640x480x24

launch_intro "$exe"
wait_for_picture 60
if [ -n "$(window_named "$INTRO_TITLE")" ]; then
  fail "an error box came up"
fi
press space
readout_pixels=0
for attempt in $(seq 50); do
  sleep 0.2
  xwd -root -silent | convert xwd:- png:screen.png
  readout_pixels=$(count_pixels screen.png ffffff 64x16+0+0)
  [ "$readout_pixels" -gt 0 ] && break
done
[ "$readout_pixels" -gt 0 ] || fail "no white read-out pixels at the top-left after Space (screen.png)"
# Unscaled: nothing of the frame reaches past its 320x240 corner.
outside=$(( 640 * 480 - 320 * 240 - $(count_pixels screen.png 000000 640x240+0+240) \
  - $(count_pixels screen.png 000000 320x240+320+0) ))
[ "$outside" -eq 0 ] || fail "$outside pixels lit outside the top-left 320x240 (screen.png)"
echo "read-out: $readout_pixels white pixels; nothing drawn outside the top-left 320x240"

press_until_exit Escape 30
echo "PASSED"
