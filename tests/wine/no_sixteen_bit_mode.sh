#!/bin/bash
# The intro on an X screen smaller than 320x240, where DirectDraw offers no 16-bit mode the
# frame fits in: the error box says so, with the application title as its caption, the same
# message goes to standard error, and once the box is dismissed Escape ends the program with
# status 0.
#   no_sixteen_bit_mode.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/wine_session.sh"
exe="$1"
require_session_tools "$exe"
start_session "$2" 200x150x24
expected_message="Display mode cannot be changed (320x240 16bit)"

launch_intro "$exe"
expect_error_box "$expected_message"
press_until_exit Escape 30
echo "PASSED"
