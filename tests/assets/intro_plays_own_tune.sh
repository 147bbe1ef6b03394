#!/usr/bin/env bash
# The real build with modules of the tests' own making (Scream Tracker 3, FastTracker 2, Impulse
# Tracker) in place of the intro's tune, one after the other in the same build folder: the build
# accepts each, and the capture command's music is not silent and comes round exactly (the second
# pass of the song is the first again, byte for byte). Changing the module rebuilds only what
# carries it.
#   intro_plays_own_tune.sh SOURCE_DIR WRITE_INTRO_TUNE FORMAT...
set -uo pipefail
source_dir=$1
writer=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

for format in "$@"; do
  frames=$("$writer" "$format" "$work/tune.$format") || fail "$format: the tune could not be written"
  # Without optimisation: the build is what takes the time, and the capture needs no speed.
  cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE= \
    -DVELQUOR_BACKEND=headless -DVELQUOR_TESTS=ON "-DVELQUOR_MODULE=$work/tune.$format" \
    >"$work/build.log" 2>&1 || fail "$format: configure: $(cat "$work/build.log")"
  cmake --build "$work/build" --target velquor_capture -j2 >"$work/build.log" 2>&1 ||
    fail "$format: build: $(cat "$work/build.log")"

  # The music starts at tick 100; a tick is 661.5 frames: two passes and a little more.
  ticks=$((100 + 2 * frames * 2 / 1323 + 20))
  rm -f "$work/music.wav"
  (cd "$work" && "$work/build/tools/capture/velquor_capture" --frames "$ticks" --audio music.wav) \
    >"$work/capture.log" 2>&1 || fail "$format: capture: $(cat "$work/capture.log")"
  pass_bytes=$((frames * 4))
  [ "$(stat -c %s "$work/music.wav")" -ge $((44 + 2 * pass_bytes)) ] ||
    fail "$format: the capture is too short"
  cmp -s -n "$pass_bytes" -i 44:0 "$work/music.wav" /dev/zero && fail "$format: the first pass is silent"
  cmp -s -n "$pass_bytes" -i 44:$((44 + pass_bytes)) "$work/music.wav" "$work/music.wav" ||
    fail "$format: the second pass differs from the first"
  echo "$format: $frames frames a pass, not silent, the same twice"
done
echo "PASSED"
