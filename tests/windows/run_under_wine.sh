#!/bin/bash
# Runs a Windows test program (console, no windows) in a fresh Wine prefix and passes its exit
# status on.
#   run_under_wine.sh EXE [ARGUMENTS...]
source "$(dirname "$0")/../wine/wine_session.sh"
exe="$1"
shift
[ -f "$exe" ] || skip "$exe not found: it is built with the 64-bit Windows compiler"
[ -x "$WINE_LOADER" ] || skip "$WINE_LOADER not found (apt-get install wine64)"
unset DISPLAY
make_prefix
"$WINE_LOADER" "$exe" "$@"
