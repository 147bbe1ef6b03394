# Sourced by the Wine tests that compare what the real program shows with exact frames from the
# capture command. Both are read back as the 16-bit RGB565 values the intro drew: the X server
# widens 565 to 24 bits by scaling (green 14 becomes 57) and the capture command by repeating
# the top bits (green 14 becomes 56), so their 24-bit colours differ where the frames do not.
# Cutting each channel back to its top 5, 6 and 5 bits undoes either widening exactly.
#
# A values file has one line per pixel, "x y value", in rows from the top. The value is '#' and
# four hex digits (#01cf for the raster bars' blue): the '#' keeps awk from reading values such
# as 0e12 as numbers (0e12 and 0000 would both be zero).

readonly BAR_VALUE="#01cf"
# Where the intro draws its logo and its badge, first and last pixel inclusive.
readonly LOGO_BOX="11 87 308 151"
readonly BADGE_BOX="269 230 318 238"
# The scroller's copies lie within these rows (120 plus or minus at most 82, 9 rows high),
# above the badge.
readonly SCROLLER_TOP_ROW=38
readonly SCROLLER_BOTTOM_ROW=210

# require_capture EXE FONT_SHEET CAPTURE_COMMAND: what these tests need besides a session.
require_capture() {
  require_session_tools "$1"
  [ -x "$3" ] || skip "capture command \"$3\" not found: build velquor_capture"
  [ -f "$2" ] || fail "font sheet $2 not found"
}

# frame_values PNG OUT: the picture's pixels as a values file.
frame_values() {
  local width
  width=$(identify -format '%w' "$1") || fail "cannot read $1"
  convert "$1" -alpha off -depth 8 rgb:- | od -An -v -tu1 -w3 |
    awk -v width="$width" '{
      printf "%d %d #%04x\n", (NR - 1) % width, int((NR - 1) / width),
        int($1 / 8) * 2048 + int($2 / 4) * 32 + int($3 / 8)
    }' >"$2"
}

# frame_keys PICTURE...: one line per 320x240 picture, in order: a digest of its pixels as the
# RGB565 values drawn. Cutting each channel to its top 5, 6 and 5 bits (masking the bytes) makes
# two pictures of the same frame alike however they were widened.
frame_keys() {
  convert "$@" -alpha off -depth 8 rgb:- | perl -e '
    use Digest::MD5 qw(md5_hex);
    binmode STDIN;
    my $mask = "\xf8\xfc\xf8" x (320 * 240);
    while (read(STDIN, my $frame, length $mask) == length $mask) {
      print md5_hex($frame & $mask), "\n";
    }'
}

# values_in_box VALUES "LEFT TOP RIGHT BOTTOM": the lines of the pixels inside the box.
values_in_box() {
  local left top right bottom
  read -r left top right bottom <<<"$2"
  awk -v left="$left" -v top="$top" -v right="$right" -v bottom="$bottom" \
    '$1 >= left && $1 <= right && $2 >= top && $2 <= bottom' "$1"
}

# glyph_values FONT_SHEET: the distinct colours of the font's glyphs, space-separated. The
# sheet's black and near-black both become 0, the colour the glyphs are keyed with.
glyph_values() {
  local sheet_values
  sheet_values=$(mktemp)
  frame_values "$1" "$sheet_values"
  awk '$3 != "#0000" { print $3 }' "$sheet_values" | sort -u | tr '\n' ' '
  rm -f "$sheet_values"
}

# count_glyph_pixels VALUES "GLYPH VALUES": how many glyph-coloured pixels the scroller's rows
# hold outside the logo box, where nothing else has those colours.
count_glyph_pixels() {
  local left top right bottom
  read -r left top right bottom <<<"$LOGO_BOX"
  awk -v glyphs="$2" -v first="$SCROLLER_TOP_ROW" -v last="$SCROLLER_BOTTOM_ROW" \
    -v left="$left" -v top="$top" -v right="$right" -v bottom="$bottom" '
    BEGIN { split(glyphs, list, " "); for (i in list) glyph[list[i]] = 1 }
    $2 >= first && $2 <= last && ($3 in glyph) &&
      !($1 >= left && $1 <= right && $2 >= top && $2 <= bottom) { count++ }
    END { print count + 0 }' "$1"
}

# glyph_columns VALUES "GLYPH VALUES" OUT: the columns of the scroller's two copies that hold
# glyph pixels, sorted, into OUT; each column as its 9 pixels from its copy's top row down, a
# letter per glyph colour and '.' for any other colour. A text of one glyph repeated gives only
# that glyph's few distinct columns, wherever the copies are and whatever lies behind them.
# Fails when the copies do not stand apart as two bands of at most 9 rows (near the middle of
# the bounce they overlap).
glyph_columns() {
  awk -v glyphs="$2" -v first="$SCROLLER_TOP_ROW" -v last="$SCROLLER_BOTTOM_ROW" '
    BEGIN {
      count = split(glyphs, list, " ")
      for (i = 1; i <= count; i++) letter[list[i]] = substr("abcdefghijklmnopqrstuvwxyz", i, 1)
    }
    $2 >= first && $2 <= last && ($3 in letter) {
      pixel[$1, $2] = letter[$3]
      row[$2] = 1
      if ($1 > widest) widest = $1
    }
    END {
      for (y = first; y <= last; y++) {
        if (!(y in row)) continue
        if (!((y - 1) in row)) top[++bands] = y
        height[bands] = y - top[bands] + 1
      }
      if (bands != 2 || height[1] > 9 || height[2] > 9) exit 1
      for (band = 1; band <= 2; band++) {
        for (x = 0; x <= widest; x++) {
          column = ""
          for (y = top[band]; y < top[band] + 9; y++)
            column = column (((x, y) in pixel) ? pixel[x, y] : ".")
          if (column != ".........") print column
        }
      }
    }' "$1" | sort >"$3"
  return "${PIPESTATUS[0]}"
}
