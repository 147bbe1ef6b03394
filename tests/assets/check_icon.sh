#!/usr/bin/env bash
# The icon the build draws from the logo: three PNGs with an alpha channel and a 16-colour
# Windows icon of the three sizes; a logo it cannot draw from is refused with a message naming
# the file and what is wrong.
#   check_icon.sh ICONMAKER ICON_DIR SOURCE_DIR
set -euo pipefail
iconmaker=$1 icon_dir=$2 source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for side in 16 32 48; do
  description=$(file -b "$icon_dir/velquor-$side.png")
  [[ $description == "PNG image data, $side x $side, 8-bit/color RGBA"* ]] ||
    fail "velquor-$side.png: $description"
done
description=$(file -b "$icon_dir/velquor.ico")
[[ $description == "MS Windows icon resource - 3 icons, 16x16, 16 colors"* ]] ||
  fail "velquor.ico: $description"

expect_refused() {  # logo expected-words
  local output
  if output=$("$iconmaker" "$1" "$work" 2>&1); then
    fail "$1 was accepted"
  elif [[ $output != "velquor: $1: "* ]] || ! grep -qF "$2" <<<"$output"; then
    fail "$1: the message lacks the file name or \"$2\": $output"
  else
    echo "ok: $(basename "$1") refused: ${output#*: *: }"
  fi
}
logo=$source_dir/assets/pictures/logo.bmp
# Every pixel black, which the intro draws transparent: no letter at all.
offset=$(od -An -tu4 -N4 -j10 "$logo" | tr -d ' ')
{ head -c "$offset" "$logo"; head -c $(($(stat -c %s "$logo") - offset)) /dev/zero | tr '\0' '\377'; } \
  >"$work/black.bmp"
expect_refused "$work/black.bmp" "the logo has no letter to draw the icon from"
head -c 3000 "$logo" >"$work/short.bmp"
expect_refused "$work/short.bmp" "but only 3000 are there"
expect_refused "$work/missing.bmp" "cannot be read"
# A folder where the icon should be written.
mkdir -p "$work/out/velquor-16.png"
output=$("$iconmaker" "$logo" "$work/out" 2>&1) && fail "an icon written over a folder was reported written"
[[ $output == "velquor: $work/out/velquor-16.png: "* ]] ||
  fail "the message does not name the file it could not write: $output"

[ "$failures" -eq 0 ] || exit 1
echo "PASSED"
