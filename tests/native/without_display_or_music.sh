#!/bin/bash
# The native program tells the user in one line of its own when it cannot show or play:
#   no_display_set        neither DISPLAY nor WAYLAND_DISPLAY: the line, then a non-zero exit
#   no_display_reachable  DISPLAY names a display nobody serves: the same
#   driver_chosen         SDL_VIDEODRIVER=offscreen: the user asked for it, so the intro runs
#   long_temporary_path   TMPDIR too long for the temporary files: the intro runs, silently but
#                         for one line saying why there is no music
#   noexec_temporary_dir  TMPDIR on a noexec mount (root only): the library cannot be loaded;
#                         the same, and the private directory still goes at the end
#   signal_while_idle     an unreadable scroll-text file (made so for another user, as root) stops
#                         the start-up, so no tick is due and the program sleeps until the next
#                         event: SIGTERM must still end it
# A running intro is ended with SIGTERM and must end by it (status 143), having cleaned up.
# Prints how long a refusal took; a refusal that takes more than 10 s fails as a hang.
#   without_display_or_music.sh PROGRAM CASE
set -u
readonly program="$1" case_name="$2"

fail() {
  echo "FAILED: $*"
  [ -f "${work:-}/stderr.txt" ] && { echo "standard error:"; cat "$work/stderr.txt"; }
  exit 1
}

work=$(mktemp -d /tmp/velquor-told.XXXXXX)
mounted=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$mounted" ] && umount "$mounted"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || fail "cannot enter $work"

# expect_one_line TEXT: standard error is exactly one line, and it holds TEXT.
expect_one_line() {
  local lines
  lines=$(wc -l <stderr.txt)
  [ "$lines" -eq 1 ] || fail "$lines lines on standard error, expected one"
  grep -qF -- "$1" stderr.txt || fail "standard error lacks \"$1\""
}

# refused ENV...: the program, run with these variables, ends by itself with a non-zero status.
refused() {
  local started status
  started=$(date +%s%N)
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$program" >stdout.txt 2>stderr.txt &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [ $(( ($(date +%s%N) - started) / 1000000000 )) -lt 10 ] || fail "still running after 10 s"
    sleep 0.01
  done
  wait "$pid"
  status=$?
  pid=""
  echo "ended with status $status after $(( ($(date +%s%N) - started) / 1000000 )) ms"
  [ "$status" -ne 0 ] || fail "status 0 without a display"
  expect_one_line "velquor: no display to show the intro on"
  grep -qF "SDL_VIDEODRIVER" stderr.txt || fail "the line does not say how to choose a driver"
}

# runs_off_screen TEXT ENV...: on the off-screen driver the intro runs; once standard error
# holds TEXT (or at once when TEXT is empty) it is still running, and SIGTERM ends it.
runs_off_screen() {
  local text="$1" status started
  shift
  started=$SECONDS
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$@" \
    "$program" >stdout.txt 2>stderr.txt &
  pid=$!
  if [ -n "$text" ]; then
    until grep -qF -- "$text" stderr.txt; do
      kill -0 "$pid" 2>/dev/null || fail "the intro ended before it said \"$text\""
      [ $((SECONDS - started)) -lt 30 ] || fail "no \"$text\" within 30 s"
      sleep 0.05
    done
  fi
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the intro did not keep running"
  kill -TERM "$pid"
  local deadline=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "still running 10 s after SIGTERM"
    sleep 0.05
  done
  wait "$pid"
  status=$?
  pid=""
  [ "$status" -eq 143 ] || fail "status $status after SIGTERM, expected 143"
}

case "$case_name" in
  no_display_set)
    refused
    ;;
  no_display_reachable)
    # A display number with neither a lock file nor a socket: nobody serves it.
    number=190
    while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
      number=$((number + 1))
    done
    refused DISPLAY=":$number"
    ;;
  driver_chosen)
    runs_off_screen ""
    [ ! -s stderr.txt ] || fail "words on standard error: $(cat stderr.txt)"
    ;;
  long_temporary_path)
    # Longer than the 1024 bytes the temporary files' paths may take.
    long_path=/tmp/$(printf 'x%.0s' $(seq 1100))
    runs_off_screen "velquor: no music" TMPDIR="$long_path"
    expect_one_line "velquor: no music: no temporary directory of at most 1024 bytes"
    ;;
  noexec_temporary_dir)
    [ "$(id -u)" -eq 0 ] || { echo "SKIPPED: mounting a noexec tmpfs needs root"; exit 77; }
    mkdir noexec
    mount -t tmpfs -o noexec,size=4m tmpfs noexec || { echo "SKIPPED: cannot mount"; exit 77; }
    mounted=$work/noexec
    runs_off_screen "velquor: no music" TMPDIR="$work/noexec"
    expect_one_line "velquor: no music: cannot load $work/noexec/velquor-"
    grep -qF "BassMod.dll: failed to map segment" stderr.txt ||
      fail "the line does not give the loader's reason"
    left=$(ls -A noexec)
    [ -z "$left" ] || fail "left in the temporary directory: $left"
    ;;
  signal_while_idle)
    [ "$(id -u)" -eq 0 ] || { echo "SKIPPED: running as another user needs root"; exit 77; }
    command -v setpriv >/dev/null || { echo "SKIPPED: setpriv not found"; exit 77; }
    chmod 755 "$work"
    setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$program" ||
      { echo "SKIPPED: user 65534 cannot run $program"; exit 77; }
    echo "a scroll text nobody may read" >velquor.dll
    chmod 000 velquor.dll
    runs_off_screen "Cannot read the scroll text file" \
      setpriv --reuid=65534 --regid=65534 --clear-groups
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "PASSED: $(cat stderr.txt)"
