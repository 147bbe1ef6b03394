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
wait_for_window_named "$INTRO_TITLE" 60
grep -qF "$expected_message" "$SESSION_DIR/stderr.txt" ||
  fail "standard error lacks \"$expected_message\": $(cat "$SESSION_DIR/stderr.txt")"
echo "error box \"$INTRO_TITLE\" is up; standard error says \"$expected_message\""

dismiss_box "$INTRO_TITLE" 30
press_until_exit Escape 30
[ "$INTRO_STATUS" -eq 0 ] || fail "exit status $INTRO_STATUS, expected 0"
echo "PASSED"
