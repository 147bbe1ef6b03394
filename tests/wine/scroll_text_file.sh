#!/bin/bash
# The scroll-text file under Wine: a velquor.dll in the program's working directory whose first
# line is one glyph repeated replaces the built-in text, so the scroller shows that glyph alone.
# The scroller is told by its columns: each column of a copy, read from the copy's top row down
# in glyph colours, belongs to some glyph. The screenshots must hold only columns that an exact
# frame of the same text holds; a frame of the built-in text shows that the check can tell.
#   scroll_text_file.sh EXE DISPLAY_NUMBER FONT_SHEET CAPTURE_COMMAND
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/frame_values.sh"
exe="$1"
font_sheet="$3"
capture="$4"
require_capture "$exe" "$font_sheet" "$capture"
readonly SCREENSHOTS=3
# A screenshot is used once it shows this many glyph columns: a few letters in each copy.
readonly FEWEST_COLUMNS=40
# At tick 700 the screen is full of the file's text, and the bounce (-69) keeps the copies apart.
readonly REFERENCE_TICK=700

# The intro reads the file from its working directory, which is this test's: launch_intro runs
# the program from here. The references are made in directories of their own.
readonly TEXT=oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo
echo "$TEXT" >velquor.dll
rm -rf reference
mkdir -p reference/file reference/built_in
cp velquor.dll reference/file/
for kind in file built_in; do
  (cd "reference/$kind" && "$capture" --frames "$REFERENCE_TICK" --out . >capture.log 2>&1) ||
    fail "the capture command failed (reference/$kind/capture.log)"
  frame_values "reference/$kind/frame-000$REFERENCE_TICK.png" "reference/$kind/frame.values"
done
glyphs=$(glyph_values "$font_sheet")
for kind in file built_in; do
  glyph_columns "reference/$kind/frame.values" "$glyphs" "reference/$kind/columns" ||
    fail "the scroller's copies overlap in the captured frame (reference/$kind)"
  uniq "reference/$kind/columns" >"reference/$kind/distinct_columns"
done

# foreign_columns COLUMNS: how many distinct columns of these the file's text never shows.
foreign_columns() {
  uniq "$1" | comm -23 - reference/file/distinct_columns | wc -l
}

foreign=$(foreign_columns reference/built_in/columns)
[ "$foreign" -gt 0 ] || fail "the built-in text shows no column the file's text lacks"
echo "references: the file's text shows $(wc -l <reference/file/distinct_columns) distinct" \
  "glyph columns; the built-in text $foreign more"

start_session "$2" 1024x768x24
use_virtual_desktop 640x480
launch_intro "$exe"
wait_for_window_of_size 320x240 60
wait_for_picture 60

# The file's text enters about a second after the first picture and fills the screen for about
# 12 s of every 15; the copies overlap for a while twice a bounce. Screenshots that show too few
# columns, or overlapping copies, are passed over.
taken=0
deadline=$((SECONDS + 60))
while [ "$taken" -lt "$SCREENSHOTS" ]; do
  intro_is_running || fail "the intro ended before $SCREENSHOTS screenshots of its scroller"
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "only $taken screenshots in 60 s showed the scroller's copies apart with glyphs"
  save_top_left candidate.png
  frame_values candidate.png candidate.values
  glyph_columns candidate.values "$glyphs" candidate.columns || continue
  [ "$(wc -l <candidate.columns)" -ge "$FEWEST_COLUMNS" ] || continue
  taken=$((taken + 1))
  mv candidate.png "shot$taken.png"
  mv candidate.columns "shot$taken.columns"
  foreign=$(foreign_columns "shot$taken.columns")
  [ "$foreign" -eq 0 ] ||
    fail "$foreign glyph columns that the file's text does not have (shot$taken.png)"
  echo "shot$taken.png: $(wc -l <"shot$taken.columns") glyph columns, all of the file's text"
  sleep 0.3
done

press_until_exit Escape 30
echo "PASSED"
