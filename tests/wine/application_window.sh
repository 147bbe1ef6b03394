#!/bin/bash
# The taskbar and Alt+Tab show the application title: the real program's main window is owned
# by the application's own window, which carries that title. Wine tells the X server of the
# ownership (WM_TRANSIENT_FOR), so the test reads it there. Escape still ends the intro.
#   application_window.sh EXE DISPLAY_NUMBER
source "$(dirname "$0")/wine_session.sh"
exe="$1"
require_session_tools "$exe"
command -v xprop >/dev/null || skip "xprop not found (apt-get install x11-utils)"
start_session "$2" 640x480x24

launch_intro "$exe"
wait_for_picture 60
readonly CAPTION=$(sed -n 's/.*kMainWindowCaption = "\(.*\)";.*/\1/p' \
  "$(dirname "$0")/../../src/intro/identity.h")
main=$(xwininfo -root -children 2>/dev/null | grep -F "\"$CAPTION\"" | awk '{print $1}')
[ -n "$main" ] || fail "no window \"$CAPTION\""
owner=$(xprop -id "$main" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
[ -n "$owner" ] || fail "the main window has no owner"
owner_text=$(xwininfo -id "$owner" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
[ "$owner_text" = "$INTRO_TITLE" ] ||
  fail "the main window's owner is \"$owner_text\", not \"$INTRO_TITLE\""
echo "\"$CAPTION\" is owned by \"$owner_text\""
press_until_exit Escape 30
echo "PASSED"
