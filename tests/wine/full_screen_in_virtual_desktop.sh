#!/bin/bash
# The intro in a 640x480 Wine desktop, where DirectDraw offers 320x240 at 16 bits: the display
# mode changes to 320x240, the screen starts black, Space shows the frame-rate read-out at the
# top-left corner, and Escape ends the program with status 0.
#   full_screen_in_virtual_desktop.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/wine_session.sh"
exe="$1"
require_session_tools "$exe"
start_session "$2" 1024x768x24
use_virtual_desktop 640x480

launched=$(date +%s%N)
launch_intro "$exe"
# The Wine desktop takes the size of the display mode, which the intro sets before its first tick.
wait_for_window_of_size 320x240 60
echo "display mode 320x240 reached $(( ($(date +%s%N) - launched) / 1000000 )) ms after launch"

save_top_left start.png
lit=$(( 320 * 240 - $(count_pixels start.png 000000) ))
[ "$lit" -eq 0 ] || fail "the screen is not black at the start: $lit pixels lit (start.png)"

wait_for_picture 60
echo "first picture $(( ($(date +%s%N) - launched) / 1000000 )) ms after launch (the first 100 ticks are black)"
save_top_left picture.png
[ "$(count_pixels picture.png ffffff "$READOUT_AREA")" -eq 0 ] ||
  fail "white pixels in the read-out's corner before Space (picture.png)"

press space
wait_for_readout shown 10
echo "read-out: $READOUT_PIXELS white pixels in the top-left $READOUT_AREA"

press_until_exit Escape 30
echo "PASSED"
