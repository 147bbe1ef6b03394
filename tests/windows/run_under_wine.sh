#!/bin/bash
# Runs a Windows test program in a fresh Wine prefix whose programs share a 640x480 Wine
# desktop on a private X server, with files capped at 8 MiB, and passes the program's exit
# status on.
#   run_under_wine.sh EXE DISPLAY_NUMBER [ARGUMENTS...]
source "$(dirname "$0")/../wine/wine_session.sh"
exe="$1"
display_number="$2"
shift 2
[ -f "$exe" ] || skip "$exe not found: it is built by the native build's velquor_windows_unit_tests target"
require_session_tools "$exe"
start_session "$display_number" 1024x768x24
use_virtual_desktop 640x480
# Files the program writes are capped at 8 MiB, so that a longer write comes up short for real,
# as on a full disk (the signal the system sends as well is ignored). Wine's own registry files
# stay well below the cap.
trap '' XFSZ
ulimit -f 8192
"$WINE_LOADER" "$exe" "$@"
