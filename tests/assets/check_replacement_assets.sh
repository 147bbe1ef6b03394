#!/usr/bin/env bash
# A group's own pictures and module are checked when the build embeds them: each broken file
# must stop the embedding with a message that names the file and what is wrong, and the stored
# files must pass.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=$source_dir/assets/pictures
failures=0
passes=0

embed() {  # kind file -> prints cmake's output, returns its status
  # CMake folds long messages over several lines: join them again.
  cmake -DINPUT="$2" -DOUTPUT="$work/out.cpp" -DSYMBOL=asset -DCHECK="$1" \
        -P "$source_dir/cmake/embed_file.cmake" 2>&1 | tr -s ' \n' ' '
  return "${PIPESTATUS[0]}"
}

expect_refused() {  # kind file expected-words
  local output
  if output=$(embed "$1" "$2"); then
    echo "FAIL: $2 ($1) was accepted"; failures=$((failures + 1)); return
  fi
  if ! grep -qF "$2" <<<"$output" || ! grep -qF "$3" <<<"$output"; then
    echo "FAIL: $2 ($1): message lacks the file name or \"$3\":"; echo "$output"
    failures=$((failures + 1)); return
  fi
  echo "ok: $(basename "$2") refused: $(grep -o 'velquor: [^:]*: [^C]*' <<<"$output")"
  passes=$((passes + 1))
}

expect_accepted() {  # kind file
  if embed "$1" "$2" >/dev/null; then
    passes=$((passes + 1))
  else
    echo "FAIL: $2 ($1) was refused"; failures=$((failures + 1))
  fi
}

for kind in logo badge font; do expect_accepted "$kind" "$pictures/$kind.bmp"; done
expect_accepted module "$source_dir/assets/music/velquor.mod"

# The badge offered as the logo: wrong size and depth.
expect_refused logo "$pictures/badge.bmp" "must be 298x65"
# The font sheet offered as the badge.
expect_refused badge "$pictures/font.bmp" "must be 50x9"
# Cut short inside the pixel rows.
head -c 3000 "$pictures/logo.bmp" > "$work/short_logo.bmp"
expect_refused logo "$work/short_logo.bmp" "pixel rows need"
# Cut inside the headers.
head -c 30 "$pictures/font.bmp" > "$work/tiny_font.bmp"
expect_refused font "$work/tiny_font.bmp" "shorter than the 54-byte headers"
# Not a bitmap at all.
printf 'P6\n256 18\n255\n%01000d' 0 > "$work/font.ppm"
expect_refused font "$work/font.ppm" "does not start with \"BM\""
# Right size, wrong depth: the 8-bit font sheet claiming 24 bits per pixel.
cp "$pictures/font.bmp" "$work/deep_font.bmp"
printf '\x18' | dd of="$work/deep_font.bmp" bs=1 seek=28 conv=notrunc status=none
expect_refused font "$work/deep_font.bmp" "must have 8"
# Compressed.
cp "$pictures/badge.bmp" "$work/rle_badge.bmp"
printf '\x01' | dd of="$work/rle_badge.bmp" bs=1 seek=30 conv=notrunc status=none
expect_refused badge "$work/rle_badge.bmp" "compressed"
# A module without a four-channel signature, and one shorter than its header.
cp "$source_dir/assets/music/velquor.mod" "$work/eight.mod"
printf '8CHN' | dd of="$work/eight.mod" bs=1 seek=1080 conv=notrunc status=none
expect_refused module "$work/eight.mod" "no four-channel signature"
head -c 600 "$source_dir/assets/music/velquor.mod" > "$work/short.mod"
expect_refused module "$work/short.mod" "shorter than"
expect_refused module "$work/missing.mod" "file not found"

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
