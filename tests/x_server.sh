# Sourced by the tests that need a private X server (Xvfb).
#
# start_x_server DISPLAY_NUMBER SCREEN LOG_FILE starts one with a single screen (e.g.
# 640x480x24) on DISPLAY_NUMBER or, when that is taken, on the next free one ten or more further
# on, waits until it answers, and sets XVFB_PID and DISPLAY. Returns 1 when none could be started.
# The caller stops it with stop_x_server when the test ends.
#
# The server is taken for ready only once the display's lock file names it: two tests that take
# the same free number at the same moment (two test runs side by side share the numbers) both
# get an answer from the one that won the lock, and the other's programs would end when the
# winner's test stops it. The loser's own server ends by itself, and it moves on.
#
# -noreset: by default an X server resets itself when its last client leaves, and refuses
# connections meanwhile; the readiness probe here is such a client, and a program connecting
# right after it was refused now and then.
start_x_server() {
  local first="$1" screen="$2" log="$3" attempt number tries
  for attempt in 0 1 2 3 4 5; do
    number=$((first + attempt * 10))
    [ -e "/tmp/.X${number}-lock" ] && continue
    Xvfb ":${number}" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":${number}"
    for tries in $(seq 100); do
      x_server_locked_by "$number" "$XVFB_PID" && xwininfo -root >/dev/null 2>&1 && return 0
      # Another test may have taken the number a moment ago: its server is there, ours ends.
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    stop_x_server
  done
  return 1
}

# x_server_locked_by NUMBER PID: true when the display's lock file names that process, which
# the server writes there once the number is its.
x_server_locked_by() {
  local owner=""
  read -r owner 2>/dev/null <"/tmp/.X${1}-lock"
  [ "$owner" = "$2" ]
}

# stop_x_server: ends the server that start_x_server started, if there is one.
stop_x_server() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
