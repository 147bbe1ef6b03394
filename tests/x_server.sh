# Sourced by the tests that need a private X server (Xvfb).
#
# start_x_server DISPLAY_NUMBER SCREEN LOG_FILE starts one with a single screen (e.g.
# 640x480x24) on DISPLAY_NUMBER or, when that is taken, on the next free one ten or more further
# on, waits until it answers, and sets XVFB_PID and DISPLAY. Returns 1 when none could be started.
# The caller stops it with stop_x_server when the test ends.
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
      xwininfo -root >/dev/null 2>&1 && return 0
      # Another test may have taken the number a moment ago: its server is there, ours ends.
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    stop_x_server
  done
  return 1
}

# stop_x_server: ends the server that start_x_server started, if there is one.
stop_x_server() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
