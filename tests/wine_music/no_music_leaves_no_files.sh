#!/bin/bash
# The Windows intro under Wine (either lane) when its music cannot start: Wine is told to load
# no BassMod.dll, so the library the intro writes into the temporary directory does not load,
# and the intro goes on silent, saying why on standard error. Both temporary files are there
# while it runs; Escape ends the program with status 0 and takes them away all the same.
#   no_music_leaves_no_files.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/../wine/wine_session.sh"
exe="$1"
require_session_tools "$exe"
start_session "$2" 1024x768x24
use_virtual_desktop 640x480

find_user_temp_dir
temp_dir=$USER_TEMP_DIR

export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;bassmod="
launch_intro "$exe"
wait_for_window_of_size 320x240 60
deadline=$((SECONDS + 30))
until grep -q "no music: cannot load" "$SESSION_DIR/stderr.txt"; do
  intro_is_running || fail "the intro ended before its start frame: $(cat "$SESSION_DIR/stderr.txt")"
  [ "$SECONDS" -lt "$deadline" ] || fail "no word of the missing music within 30 s of the mode change"
  sleep 0.1
done
grep "no music" "$SESSION_DIR/stderr.txt"
for file in BassMod.dll Module.mod; do
  [ -f "$temp_dir/$file" ] || fail "$file is not in $temp_dir while the intro runs: $(ls -A "$temp_dir")"
done

press_until_exit Escape 30
expect_temp_dir_empty
echo "PASSED"
