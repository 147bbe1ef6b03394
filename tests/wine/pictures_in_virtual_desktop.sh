#!/bin/bash
# The pictures of the real program under Wine, in a 640x480 Wine desktop, against exact frames
# from the capture command. The tick a screenshot shows is unknown, so each is held only to
# what every frame shares: the badge exactly as captured; each of the logo's own pixels as
# captured, or in a glyph's colour where the scroller passes over the logo; the raster bars'
# blue somewhere, and only within rows 53 to 220; glyphs of the built-in text in the scroller's
# rows. Escape then ends the program with status 0.
#   pictures_in_virtual_desktop.sh EXE DISPLAY_NUMBER FONT_SHEET CAPTURE_COMMAND
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/frame_values.sh"
exe="$1"
font_sheet="$3"
capture="$4"
require_capture "$exe" "$font_sheet" "$capture"
readonly BAND_TOP_ROW=53
readonly BAND_BOTTOM_ROW=220
readonly SCREENSHOTS=3

# The references, from frames of the built-in text (no scroll-text file where they are made).
# At ticks 163 and 291 the bounce is at its ends, -82 and 82, so both copies of the scroller lie
# clear of the logo; the raster bars differ between the two. Inside the logo box, a pixel both
# frames share that is neither black nor the bars' blue is one of the logo's own.
rm -rf reference
mkdir reference
(cd reference && "$capture" --frames 163,291 --out . >capture.log 2>&1) ||
  fail "the capture command failed (reference/capture.log)"
frame_values reference/frame-000163.png reference/first.values
frame_values reference/frame-000291.png reference/second.values
values_in_box reference/first.values "$BADGE_BOX" >reference/badge.values
values_in_box reference/second.values "$LOGO_BOX" |
  awk -v bar="$BAR_VALUE" 'NR == FNR { first[$1, $2] = $3; next }
    $3 == first[$1, $2] && $3 != "#0000" && $3 != bar' reference/first.values - \
    >reference/logo.values
logo_pixels=$(wc -l <reference/logo.values)
[ "$logo_pixels" -gt 0 ] || fail "no logo pixels found in the captured frames (reference/)"
glyphs=$(glyph_values "$font_sheet")
echo "references: $(wc -l <reference/badge.values) badge pixels, $logo_pixels logo pixels," \
  "glyph colours $glyphs"

# The program runs from here, and must show its built-in text as the references do.
rm -f velquor.dll
start_session "$2" 1024x768x24
use_virtual_desktop 640x480
launch_intro "$exe"
wait_for_window_of_size 320x240 60
wait_for_picture 60

# The built-in text enters from the right about a second after the first picture; the
# screenshots are taken once its glyphs show, so the logo is checked with the scroller running.
deadline=$((SECONDS + 30))
until
  save_top_left waiting.png
  frame_values waiting.png waiting.values
  [ "$(count_glyph_pixels waiting.values "$glyphs")" -gt 0 ]
do
  intro_is_running || fail "the intro ended before its scroller showed"
  [ "$SECONDS" -lt "$deadline" ] || fail "no glyphs of the scroller within 30 s (waiting.png)"
  sleep 0.2
done

for shot in $(seq "$SCREENSHOTS"); do
  save_top_left "shot$shot.png"
  sleep 0.1
done

for shot in $(seq "$SCREENSHOTS"); do
  picture="shot$shot.png"
  frame_values "$picture" "shot$shot.values"

  values_in_box "shot$shot.values" "$BADGE_BOX" | cmp -s - reference/badge.values ||
    fail "the badge differs from the captured one ($picture)"

  # The scroller is drawn after the logo: its glyphs may hide logo pixels (up to 18% of them in
  # the frames of a whole text's run), nothing else may. The two copies cover at most 18 of the
  # logo's 65 rows, so at least half of its pixels show as captured.
  read -r own covered wrong <<<"$(awk -v glyphs="$glyphs" '
    BEGIN { split(glyphs, list, " "); for (i in list) glyph[list[i]] = 1 }
    NR == FNR { logo[$1, $2] = $3; next }
    ($1, $2) in logo {
      if (logo[$1, $2] == $3) own++
      else if ($3 in glyph) covered++
      else wrong++
    }
    END { print own + 0, covered + 0, wrong + 0 }' reference/logo.values "shot$shot.values")"
  [ "$wrong" -eq 0 ] ||
    fail "$wrong logo pixels neither as captured nor in a glyph's colour ($picture)"
  [ $((own * 2)) -ge "$logo_pixels" ] ||
    fail "only $own of $logo_pixels logo pixels as captured, $covered under glyphs ($picture)"

  read -r bars stray <<<"$(awk -v bar="$BAR_VALUE" -v top="$BAND_TOP_ROW" \
    -v bottom="$BAND_BOTTOM_ROW" '$3 == bar { bars++; if ($2 < top || $2 > bottom) stray++ }
    END { print bars + 0, stray + 0 }' "shot$shot.values")"
  [ "$bars" -gt 0 ] || fail "no pixel of the raster bars' blue ($picture)"
  [ "$stray" -eq 0 ] ||
    fail "$stray pixels of the bars' blue outside rows $BAND_TOP_ROW..$BAND_BOTTOM_ROW ($picture)"

  glyph_pixels=$(count_glyph_pixels "shot$shot.values" "$glyphs")
  [ "$glyph_pixels" -gt 0 ] || fail "no glyphs of the scroller ($picture)"
  echo "$picture: badge exact, logo $own/$logo_pixels as captured and $covered under glyphs," \
    "bars $bars pixels in rows $BAND_TOP_ROW..$BAND_BOTTOM_ROW," \
    "$glyph_pixels glyph pixels outside the logo"
done

press_until_exit Escape 30
echo "PASSED"
