#!/bin/bash
# The system's close command (Alt+F4) reaches the intro, which closes itself and ends with
# status 0: the window hands the command to the intro instead of destroying itself.
#   close_command.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/wine_session.sh"
exe="$1"
require_session_tools "$exe"
start_session "$2" 640x480x24

launch_intro "$exe"
wait_for_picture 60
press_until_exit alt+F4 30
echo "PASSED"
