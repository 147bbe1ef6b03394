#!/bin/bash
# The real native program on a private 640x480 X server without a window manager, with SDL's X11
# driver: its window appears, the screen shows the frame at twice its size with the raster band
# and the logo as the logo picture has it, and Escape ends the program with status 0. Also prints, as information and not as a check, how
# long the window took to appear after launch and how much CPU the running intro takes.
#   native_program_under_xvfb.sh PROGRAM LOGO_BMP DISPLAY_NUMBER
# Exit status 77 tells CTest the test was skipped (a tool is missing).
set -u
source "$(dirname "$0")/../x_server.sh"
readonly program="$1" logo="$2" first_display="$3"
# The main window's caption.
readonly CAPTION="velquor - www.velquor.example.org"
readonly LOGO_AREA=298x65+11+87
readonly BAND_COLOUR=00387b  # (0, 56, 120) in RGB565, as the X server shows it
readonly SECONDS_OF_CPU_SAMPLE=3

source "$(dirname "$0")/../verdict.sh"

for tool in Xvfb xwininfo xwd convert compare xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool not found"; exit 77; }
done
[ -x "$program" ] || fail "$program is not an executable"

work_dir=$(mktemp -d /tmp/velquor-sdl.XXXXXX)
XVFB_PID=""
program_pid=""
end_session() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  stop_x_server
  rm -rf "$work_dir"
}
trap end_session EXIT

# No 320x240 mode there: the program covers the screen and shows the frame scaled by two.
readonly SCREEN=640x480x24
start_x_server "$first_display" "$SCREEN" "$work_dir/xvfb.log" ||
  fail "no X server could be started near display :$first_display"

program_is_running() {
  kill -0 "$program_pid" 2>/dev/null
}

# The program runs in its own directory, where no scroll-text file lies, and without a sound card.
cd "$work_dir" || fail "cannot enter $work_dir"
launched=$(date +%s%N)
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" >stdout.txt 2>stderr.txt &
program_pid=$!

until xwininfo -root -tree 2>/dev/null | grep -qF "\"$CAPTION\""; do
  program_is_running || fail "the program ended before its window appeared: $(cat stderr.txt)"
  [ $(( ($(date +%s%N) - launched) / 1000000000 )) -lt 30 ] || fail "no window within 30 s"
  sleep 0.005
done
echo "window appeared $(( ($(date +%s%N) - launched) / 1000000 )) ms after launch"

# count_pixels PNG RRGGBB: how many pixels of exactly that colour the picture has.
count_pixels() {
  convert "$1" -alpha off -depth 8 txt:- | grep -ci "#$2 "
}

# The first frames are black; wait until the band shows.
band=0
for attempt in $(seq 150); do
  # Every other pixel of the screen: the frame at its own size.
  xwd -root -silent | convert xwd:- -sample 50% png:frame.png
  band=$(count_pixels frame.png "$BAND_COLOUR")
  [ "$band" -gt 2000 ] && break
  program_is_running || fail "the program ended before it drew the band"
  sleep 0.2
done
[ "$band" -gt 2000 ] || fail "only $band pixels of the band's colour after 30 s (frame.png)"
echo "band: $band pixels"

# Where the logo picture has colour, the frame must show the same colour; the scroller's glyphs
# may lie over part of it. The logo's black is its transparent colour and is left out.
convert "$logo" -alpha off -fill white +opaque black logo_mask.png
logo_ink=$(count_pixels logo_mask.png ffffff)
convert frame.png -crop "$LOGO_AREA" +repage logo_mask.png -compose multiply -composite shown.png
differing=$(compare -metric AE -fuzz 6% "$logo" shown.png null: 2>&1)
[ "$differing" -le $((logo_ink / 4)) ] ||
  fail "$differing of the logo's $logo_ink coloured pixels differ on the screen (frame.png)"
echo "logo: $((logo_ink - differing)) of $logo_ink coloured pixels as drawn"

# CPU time the program used over a few seconds of running, from its user and system ticks.
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$program_pid/stat"
}
before=$(cpu_ticks)
sleep "$SECONDS_OF_CPU_SAMPLE"
after=$(cpu_ticks)
echo "CPU while running: $(( (after - before) * 100 / ($(getconf CLK_TCK) * SECONDS_OF_CPU_SAMPLE) ))% of one core"

# Escape, again every few seconds in case the key came while the machine was busy.
deadline=$((SECONDS + 30))
while program_is_running && [ "$SECONDS" -lt "$deadline" ]; do
  xdotool mousemove 160 120 key Escape
  wait_until=$((SECONDS + 3))
  while program_is_running && [ "$SECONDS" -lt "$wait_until" ]; do sleep 0.1; done
done
program_is_running && fail "the program did not end within 30 s of Escape"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0: $(cat stderr.txt)"
echo "PASSED"
