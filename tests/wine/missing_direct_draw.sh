#!/bin/bash
# The intro beside a DDraw.dll without DirectDrawCreateEx: the error box says the library was
# not loaded, with the application title as its caption; once it is dismissed, Escape ends
# the program with status 0.
#   missing_direct_draw.sh EXE DISPLAY_NUMBER STAND_IN_DLL
source "$(dirname "$0")/wine_session.sh"
exe="$1"
stand_in="$3"
require_session_tools "$exe"
[ -f "$stand_in" ] || skip "$stand_in not found: build the DDraw.dll stand-in first"
start_session "$2" 640x480x24
expected_message="DDraw.dll not loaded"

program_dir="$SESSION_DIR/program"
mkdir -p "$program_dir"
cp "$exe" "$program_dir/velquor.exe"
cp "$stand_in" "$program_dir/DDraw.dll"
# Wine prefers its own ddraw unless told to take the one beside the program.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;ddraw=n"

launch_intro "$program_dir/velquor.exe"
expect_error_box "$expected_message"
press_until_exit Escape 30
echo "PASSED"
