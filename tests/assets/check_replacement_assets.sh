#!/usr/bin/env bash
# A group's own pictures and module are checked by the build, with the intro's own picture
# reader and the music library's own module loader (the checker the build runs before it embeds
# a file): each broken file must be refused with a message that names the file and what is
# wrong, and the stored files must pass.
#   check_replacement_assets.sh SOURCE_DIR CHECKER
set -euo pipefail
source_dir=$1
checker=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=$source_dir/assets/pictures
failures=0
passes=0

expect_refused() {  # kind file expected-words
  local output
  if output=$("$checker" "$1" "$2" 2>&1); then
    echo "FAIL: $2 ($1) was accepted"; failures=$((failures + 1)); return
  fi
  if [[ $output != "velquor: $2: "* ]] || ! grep -qF "$3" <<<"$output"; then
    echo "FAIL: $2 ($1): message lacks the file name or \"$3\": $output"
    failures=$((failures + 1)); return
  fi
  echo "ok: $(basename "$2") refused: ${output#*: *: }"
  passes=$((passes + 1))
}

expect_accepted() {  # kind file
  if "$checker" "$1" "$2"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $2 ($1) was refused"; failures=$((failures + 1))
  fi
}

# little_endian_32 NUMBER: the four bytes of NUMBER, least significant first, as printf escapes.
little_endian_32() {
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) \
    $(($1 >> 24 & 255))
}

for kind in logo badge font; do expect_accepted "$kind" "$pictures/$kind.bmp"; done
expect_accepted module "$source_dir/assets/music/velquor.mod"

# The badge offered as the logo: wrong size and depth.
expect_refused logo "$pictures/badge.bmp" "the logo must be 298x65"
# The font sheet offered as the badge.
expect_refused badge "$pictures/font.bmp" "the badge must be 50x9"
# Cut short inside the pixel rows.
head -c 3000 "$pictures/logo.bmp" > "$work/short_logo.bmp"
expect_refused logo "$work/short_logo.bmp" "but only 3000 are there"
# Cut inside the headers.
head -c 30 "$pictures/font.bmp" > "$work/tiny_font.bmp"
expect_refused font "$work/tiny_font.bmp" "ends inside its info header"
# Not a bitmap at all.
printf 'P6\n256 18\n255\n%01000d' 0 > "$work/font.ppm"
expect_refused font "$work/font.ppm" "does not start with \"BM\""
# The 8-bit font sheet claiming 24 bits per pixel: its rows would need more bytes than it has.
cp "$pictures/font.bmp" "$work/deep_font.bmp"
printf '\x18' | dd of="$work/deep_font.bmp" bs=1 seek=28 conv=notrunc status=none
expect_refused font "$work/deep_font.bmp" "pixel rows end at byte"
# A whole 24-bit sheet of the right size: the depth is wrong.
rows=$((256 * 3 * 18))
{
  printf "BM$(little_endian_32 $((54 + rows)))\\0\\0\\0\\0\\x36\\0\\0\\0\\x28\\0\\0\\0"
  printf "$(little_endian_32 256)$(little_endian_32 18)\\x01\\0\\x18\\0\\0\\0\\0\\0"
  printf "$(little_endian_32 "$rows")"
  head -c $((16 + rows)) /dev/zero
} > "$work/true_colour_font.bmp"
expect_refused font "$work/true_colour_font.bmp" "the font must have 8"
# Compressed.
cp "$pictures/badge.bmp" "$work/rle_badge.bmp"
printf '\x01' | dd of="$work/rle_badge.bmp" bs=1 seek=30 conv=notrunc status=none
expect_refused badge "$work/rle_badge.bmp" "compressed"
# A colour table shorter than the pixels need: 4 entries where the logo uses 16.
cp "$pictures/logo.bmp" "$work/few_colours_logo.bmp"
printf '\x04' | dd of="$work/few_colours_logo.bmp" bs=1 seek=46 conv=notrunc status=none
expect_refused logo "$work/few_colours_logo.bmp" "past the 4-entry colour table"
# A module with more channels than any tracker wrote, and one shorter than its header.
cp "$source_dir/assets/music/velquor.mod" "$work/many.mod"
printf '33CH' | dd of="$work/many.mod" bs=1 seek=1080 conv=notrunc status=none
expect_refused module "$work/many.mod" "not a module the music library plays"
head -c 600 "$source_dir/assets/music/velquor.mod" > "$work/short.mod"
expect_refused module "$work/short.mod" "1084-byte header"
# The header alone: the patterns the song plays are missing.
head -c 1084 "$source_dir/assets/music/velquor.mod" > "$work/no_patterns.mod"
expect_refused module "$work/no_patterns.mod" "ends before the patterns"
expect_refused module "$work/missing.mod" "cannot be read"

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
