#!/usr/bin/env bash
# The real build with a module of the tests' own making (Scream Tracker 3 or FastTracker 2) in
# place of the intro's tune: the build accepts it, and the capture command's music is not silent
# and comes round exactly (the second pass of the song is the first again, byte for byte).
#   intro_plays_own_tune.sh SOURCE_DIR WRITE_INTRO_TUNE s3m|xm
set -uo pipefail
source_dir=$1
writer=$2
format=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

frames=$("$writer" "$format" "$work/tune.$format") || fail "the tune could not be written"
# Without optimisation: the build is what takes the time, and the capture needs no speed.
cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE= \
  -DVELQUOR_BACKEND=headless -DVELQUOR_TESTS=ON "-DVELQUOR_MODULE=$work/tune.$format" \
  >"$work/build.log" 2>&1 || fail "configure: $(cat "$work/build.log")"
cmake --build "$work/build" --target velquor_capture -j2 >"$work/build.log" 2>&1 ||
  fail "build: $(cat "$work/build.log")"

# The music starts at tick 100; a tick is 661.5 frames: two passes and a little more.
ticks=$((100 + 2 * frames * 2 / 1323 + 20))
(cd "$work" && "$work/build/tools/capture/velquor_capture" --frames "$ticks" --audio music.wav) \
  >"$work/capture.log" 2>&1 || fail "capture: $(cat "$work/capture.log")"
pass_bytes=$((frames * 4))
[ "$(stat -c %s "$work/music.wav")" -ge $((44 + 2 * pass_bytes)) ] || fail "the capture is too short"
cmp -s -n "$pass_bytes" -i 44:0 "$work/music.wav" /dev/zero && fail "the first pass is silent"
cmp -s -n "$pass_bytes" -i 44:$((44 + pass_bytes)) "$work/music.wav" "$work/music.wav" ||
  fail "the second pass differs from the first"
echo "PASSED: $frames frames a pass, not silent, the same twice"
