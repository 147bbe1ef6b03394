#!/bin/bash
# Tests that start their private X servers on the same display number at the same moment (two
# test runs side by side on one machine, each with the same numbers) each end up with a server
# of their own: a test that used another's would lose its programs when that test stops it.
# Several rounds, each with two servers started on one number at once; each must be on its own
# display, with the server it started still running.
#   x_server_test.sh DISPLAY_NUMBER
source "$(dirname "$0")/x_server.sh"
readonly wanted="$1" rounds=3
for tool in Xvfb xwininfo; do
  command -v "$tool" >/dev/null || {
    echo "SKIPPED: $tool not found (apt-get install xvfb x11-utils)"
    exit 77
  }
done
work=$(mktemp -d /tmp/velquor-x-server.XXXXXX)
trap 'touch "$work/stop"; wait; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

# claim NAME: starts a server near the number wanted, writes "DISPLAY PID" (or "none") into
# $work/NAME, and keeps the server until $work/stop exists.
claim() {
  if start_x_server "$wanted" 320x240x24 "$work/$1.log"; then
    echo "$DISPLAY $XVFB_PID" >"$work/$1.tmp"
  else
    echo none >"$work/$1.tmp"
  fi
  mv "$work/$1.tmp" "$work/$1"
  until [ -e "$work/stop" ]; do sleep 0.1; done
  stop_x_server
}

for round in $(seq "$rounds"); do
  rm -f "$work/stop" "$work/one" "$work/two"
  claim one &
  claim two &
  for tries in $(seq 300); do
    [ -e "$work/one" ] && [ -e "$work/two" ] && break
    sleep 0.1
  done
  read -r one_display one_pid <"$work/one" || fail "round $round: the first server never said"
  read -r two_display two_pid <"$work/two" || fail "round $round: the second server never said"
  [ "$one_display" != none ] && [ "$two_display" != none ] ||
    fail "round $round: a server could not be started near :$wanted"
  [ "$one_display" != "$two_display" ] || fail "round $round: both tests took $one_display"
  # A server that lost the race for its number ends within a moment of starting.
  sleep 0.5
  for pid in "$one_pid" "$two_pid"; do
    kill -0 "$pid" 2>/dev/null || fail "round $round: the server $pid a test counted on has ended"
  done
  echo "round $round: $one_display and $two_display, each its own test's"
  touch "$work/stop"
  wait
done
echo "PASSED"
