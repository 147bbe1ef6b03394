#!/bin/bash
# What the running intro costs between its ticks, and how late its ticks come. For each lane it
# runs the real program for a while and reports its CPU share (the thread that runs our message
# loop, the whole process, the software GL driver's threads apart, and under Wine the Wine
# server's share), then runs the tick probe of the same build for the same while and reports how
# late each tick started against the moment it was due (median, 99th percentile, maximum) and
# what the frame-rate read-out shows once Space turns it on. Under Wine it also times the
# scroller's movement from screenshots.
#   bench/ticks/idle_cost.sh [SECONDS [LANES]]   LANES: some of "native wine64 wine32" (all)
# Lanes: the native program under Xvfb (build/linux) with and without the renderer's wait for
# the vertical blank, the 64-bit Windows twin under Wine
# (build/win64), and the 32-bit release under 32-bit Wine (build/win32) when
# VELQUOR_WINE32_DIR names where scripts/setup-wine32 put it (/opt/velquor-wine32 for the test
# command). A lane whose build or tools are missing says so and is skipped. VELQUOR_BUILD_ROOT overrides build/. The native
# lane uses SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise.
# A benchmark, not a test: it prints figures and the targets beside them and always ends with 0.
set -u
readonly HERE=$(cd "$(dirname "$0")" && pwd)
readonly ROOT=$(cd "$HERE/../.." && pwd)
readonly BUILD_ROOT=${VELQUOR_BUILD_ROOT:-$ROOT/build}
readonly SECONDS_TO_MEASURE=${1:-10}
readonly CLOCK_TICKS=$(getconf CLK_TCK)
# Black ticks, the start step, and a little more for the frames to settle.
readonly SECONDS_TO_SETTLE=3
# A one-glyph scroll text: its glyph is the only one on the screen, so its left edge tells how
# far the text has scrolled.
readonly MARKER_TEXT="o"
readonly SCREENSHOTS=40
# Where the logo lies and where the scroller's copies can be (first and last pixel inclusive).
readonly LOGO_BOX="11 87 308 151"
readonly SCROLLER_ROWS="38 210"

say() { printf '%s\n' "$*"; }

# Microseconds of a monotonic clock.
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# cpu_ticks FILE: user plus system clock ticks from a /proc stat file.
cpu_ticks() {
  sed 's/.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'
}

# thread_ticks PID: "tid ticks name" for each thread of the process.
thread_ticks() {
  local stat tid
  for stat in /proc/"$1"/task/*/stat; do
    tid=${stat%/stat}
    tid=${tid##*/}
    printf '%s %s %s\n' "$tid" "$(cpu_ticks "$stat")" "$(cat /proc/"$1"/task/"$tid"/comm 2>/dev/null)"
  done
}

# measure_cpu PID SERVER_PID: samples for SECONDS_TO_MEASURE and prints the shares; SERVER_PID
# may be empty.
measure_cpu() {
  local pid="$1" server="$2" dir start_us end_us
  dir=$(mktemp -d)
  thread_ticks "$pid" >"$dir/threads.before"
  cpu_ticks /proc/"$pid"/stat >"$dir/process.before"
  [ -n "$server" ] && cpu_ticks /proc/"$server"/stat >"$dir/server.before"
  start_us=$(now_us)
  sleep "$SECONDS_TO_MEASURE"
  thread_ticks "$pid" >"$dir/threads.after"
  cpu_ticks /proc/"$pid"/stat >"$dir/process.after"
  [ -n "$server" ] && cpu_ticks /proc/"$server"/stat >"$dir/server.after"
  end_us=$(now_us)
  local server_ticks=""
  [ -n "$server" ] && server_ticks=$(( $(cat "$dir/server.after") - $(cat "$dir/server.before") ))
  awk -v pid="$pid" -v hz="$CLOCK_TICKS" -v seconds="$(( end_us - start_us ))e-6" \
    -v process="$(( $(cat "$dir/process.after") - $(cat "$dir/process.before") ))" \
    -v server="$server_ticks" '
    function share(ticks) { return 100 * ticks / hz / seconds }
    FNR == NR { before[$1] = $2; next }
    {
      used = $2 - ($1 in before ? before[$1] : 0)
      name = $3; for (i = 4; i <= NF; i++) name = name " " $i
      if ($1 == pid) loop = used
      if (name ~ /^llvmpipe/) gl += used
      else if (used > 0) busiest[name] += used
    }
    END {
      printf "  CPU over %.1f s, as %% of one core:\n", seconds
      printf "    our loop thread     %6.1f %%\n", share(loop)
      printf "    whole process       %6.1f %%\n", share(process)
      printf "    software GL threads %6.1f %%\n", share(gl)
      if (server != "") {
        printf "    Wine server         %6.1f %%\n", share(server)
        printf "    loop + Wine server  %6.1f %%\n", share(loop + server)
      }
      line = ""
      for (name in busiest) if (share(busiest[name]) >= 0.5)
        line = line sprintf(" %s %.1f %%;", name, share(busiest[name]))
      if (line != "") print "    other threads by name:" line
    }' "$dir/threads.before" "$dir/threads.after"
  rm -rf "$dir"
}

# spread TITLE: median, 99th percentile and maximum of the microsecond figures on standard
# input, in milliseconds.
spread() {
  sort -n | awk -v title="$1" '
    { value[NR] = $1 }
    function at(rank) { return value[rank < 1 ? 1 : (rank > NR ? NR : rank)] / 1000 }
    END {
      if (NR == 0) { print "  fewer than two frames noted"; exit }
      printf "  %s over %d ticks: median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
        title, NR, at(int((NR + 1) / 2)), at(int(NR * 0.99 + 0.999999)), at(NR)
    }'
}

# report_ticks LOG: how late each tick came against its due time, the moment the millisecond
# clock reads the previous tick's reading plus 15; beside it, how much more than 15 ms passed
# since the previous tick's start (a clock that counts whole milliseconds lets a tick come up to
# a millisecond before that, never after its due time). Then the tick rate and the read-out's
# numbers. The first frame is left out: the tick before it, the start step, presents nothing and
# so is not in the log.
report_ticks() {
  local log="$1"
  [ -s "$log" ] || { say "  no ticks noted (the probe wrote no log)"; return; }
  awk 'NR > 1 { print $2 - (previous + 15) * 1000 } { previous = $1 }' "$log" |
    spread "tick lateness against the clock"
  awk 'NR > 1 { print $2 - previous - 15000 } { previous = $2 }' "$log" |
    spread "time between tick starts, less 15 ms,"
  awk 'NR == 1 { first = $2 } { last = $2; count = NR }
    $3 >= 0 { shown[$3]++; any++ } $3 == -2 { unknown++ }
    END {
      if (count > 1) printf "  ticks per second: %.2f\n", (count - 1) * 1e6 / (last - first)
      if (any == 0) {
        print "  read-out: never shown"
      } else {
        for (rate in shown) line = line sprintf(" %s in %d frames;", rate, shown[rate])
        printf "  read-out shows:%s unreadable in %d frames\n", line, unknown + 0
      }
    }' "$log"
}

# marker_edge PICTURE: the leftmost column holding a glyph pixel of the marker text outside the
# logo box, within the scroller's rows; empty when there is none. Besides the glyphs, those rows
# hold only black and the raster bars' blue, neither of which has any red; every glyph colour
# of the font has some.
marker_edge() {
  local left top right bottom first last
  read -r left top right bottom <<<"$LOGO_BOX"
  read -r first last <<<"$SCROLLER_ROWS"
  convert "$1" -alpha off -depth 8 txt:- | awk -F'[ ,:()]+' -v left="$left" -v top="$top" \
    -v right="$right" -v bottom="$bottom" -v first="$first" -v last="$last" '
    NR == 1 || $2 < first || $2 > last || $3 < 16 { next }
    $1 >= left && $1 <= right && $2 >= top && $2 <= bottom { next }
    edge == "" || $1 < edge { edge = $1 }
    END { print edge }'
}

# scroller_speed DIR: screenshots of the intro's 320x240 window at known moments, then the
# marker's speed: a straight line fitted to its left edge over time within each pass across
# the screen (a pass ends where the edge jumps right, when the text starts again). Only that
# window is read back, so that the X server is busy with each screenshot as briefly as possible.
scroller_speed() {
  local dir="$1" shot before after window
  window=$(xwininfo -root -children | awk '/ 320x240\+/ { print $1; exit }')
  [ -n "$window" ] || { say "  scroller: no 320x240 window to take pictures of"; return; }
  for shot in $(seq "$SCREENSHOTS"); do
    before=$(now_us)
    xwd -id "$window" -silent >"$dir/shot-$shot.xwd"
    after=$(now_us)
    echo "$shot $(( (before + after) / 2 ))" >>"$dir/moments"
    sleep 0.1
  done
  while read -r shot moment; do
    convert "xwd:$dir/shot-$shot.xwd" "png:$dir/shot-$shot.png"
    echo "$moment $(marker_edge "$dir/shot-$shot.png")"
  done <"$dir/moments" | awk '
    BEGIN { pass = 0 }
    NF < 2 { next }
    edge != "" && $2 >= edge { pass++ }
    { count[pass]++; t[pass, count[pass]] = $1 / 1e6; x[pass, count[pass]] = $2; edge = $2 }
    END {
      for (p = 0; p <= pass; p++) {
        if (count[p] < 3) continue
        mean_t = 0; mean_x = 0
        for (i = 1; i <= count[p]; i++) { mean_t += t[p, i] / count[p]; mean_x += x[p, i] / count[p] }
        for (i = 1; i <= count[p]; i++) {
          across += (t[p, i] - mean_t) * (x[p, i] - mean_x); spread += (t[p, i] - mean_t) ^ 2
        }
        samples += count[p]
      }
      if (spread == 0) { print "  scroller: the marker glyph was not seen moving"; exit }
      printf "  scroller (from %d screenshots): %.1f pixels a second\n", samples, -across / spread
    }'
}

# ---- the native program under Xvfb ----

# native_lane VSYNC: with 1, SDL's renderer waits for the vertical blank in each present, as the
# program asks (under Xvfb it sleeps until the next refresh of its own reckoning, and so holds
# the frames back); with 0 the renderer is told not to wait.
native_lane() (
  local program="$BUILD_ROOT/linux/src/velquor" probe="$BUILD_ROOT/linux/bench/ticks/velquor_tick_probe"
  say "== native program under Xvfb, SDL_RENDER_VSYNC=$1 ($program)"
  [ -x "$program" ] && [ -x "$probe" ] || { say "  skipped: build the linux preset first"; return; }
  source "$ROOT/tests/x_server.sh"
  local work pid=""
  work=$(mktemp -d /tmp/velquor-idle.XXXXXX)
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_x_server; rm -rf "$work"' EXIT
  start_x_server 170 640x480x24 "$work/xvfb.log" || { say "  skipped: no X server"; return; }
  cd "$work" || return
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export SDL_RENDER_VSYNC="$1"
  "$program" >program.out 2>&1 &
  pid=$!
  sleep "$SECONDS_TO_SETTLE"
  kill -0 "$pid" 2>/dev/null || { say "  the program ended early: $(cat program.out)"; return; }
  measure_cpu "$pid" ""
  end_native "$pid" program
  "$probe" ticks.log >probe.out 2>&1 &
  pid=$!
  run_probe
  end_native "$pid" probe
  pid=""
  report_ticks ticks.log
)

# run_probe PID: lets the probe run as long as the program ran, with the read-out on for the
# second half.
run_probe() {
  sleep $(( SECONDS_TO_SETTLE + SECONDS_TO_MEASURE / 2 ))
  xdotool mousemove 160 120 key space
  sleep $(( SECONDS_TO_MEASURE - SECONDS_TO_MEASURE / 2 ))
}

# end_native PID NAME: Escape, and how long the program took to end.
end_native() {
  local pid="$1" name="$2" pressed
  pressed=$(now_us)
  xdotool mousemove 160 120 key Escape
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    say "  did not end within 5 s of Escape"
    kill "$pid"
  fi
  wait "$pid"
  say "  $name ended with status $? $(( ($(now_us) - pressed) / 1000 )) ms after Escape"
}

# ---- a Windows build under Wine ----

# wine_lane TITLE BUILD_DIR DISPLAY_NUMBER: the program of that build, then its probe, each in
# the Wine desktop of one fresh prefix.
wine_lane() (
  local title="$1" exe="$2/src/velquor.exe" probe="$2/bench/ticks/velquor_tick_probe.exe"
  say "== $title ($exe)"
  [ -f "$exe" ] && [ -f "$probe" ] || { say "  skipped: build it first"; return; }
  source "$ROOT/tests/wine/wine_session.sh"
  require_session_tools "$exe"
  start_session "$3" 1024x768x24
  use_virtual_desktop 640x480
  cd "$SESSION_DIR" || return
  printf '%s\r\n' "$MARKER_TEXT" >velquor.dll
  launch_intro "$exe"
  wait_for_window_of_size 320x240 60
  sleep "$SECONDS_TO_SETTLE"
  measure_cpu "$INTRO_PID" "$(wine_server_of "$SESSION_PREFIX")"
  mkdir shots
  scroller_speed shots
  press_until_exit Escape 30
  "$WINE_SERVER" -w
  rm velquor.dll
  "$WINE_LOADER" "$probe" ticks.log >probe.out 2>&1 &
  INTRO_PID=$!
  wait_for_window_of_size 320x240 60
  run_probe
  press_until_exit Escape 30
  report_ticks ticks.log
)

# wine_server_of PREFIX: the process id of the Wine server that serves that prefix.
wine_server_of() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    [[ "$(readlink "${environ%/environ}/exe" 2>/dev/null)" == */wineserver* ]] || continue
    tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    environ=${environ%/environ}
    echo "${environ##*/}"
    return
  done
}

say "targets: our loop thread at most 5 % of a core natively and at most 10 % under Wine with"
say "the Wine server; tick lateness at most 1 ms at the 99th percentile; the read-out shows 67."
readonly LANES=${2:-native wine64 wine32}
if [[ " $LANES " == *" native "* ]]; then
  native_lane 1
  native_lane 0
fi
[[ " $LANES " == *" wine64 "* ]] &&
  VELQUOR_WINE_LANE=win64 wine_lane "64-bit Windows twin under Wine" "$BUILD_ROOT/win64" 172
[[ " $LANES " == *" wine32 "* ]] &&
  VELQUOR_WINE_LANE=win32 wine_lane "32-bit release under 32-bit Wine" "$BUILD_ROOT/win32" 174
exit 0
