#!/bin/bash
# The 32-bit release and its 64-bit twin agree: each runs under its own Wine, side by side, and
# what they show and play is compared.
# - Frames: every screenshot, read back as the RGB565 values drawn, is an exact frame of the
#   capture command, which tells its tick. Within a lane the ticks never go back and never run
#   ahead of the clock (the time since the display went to 320x240). How far they trail it is
#   reported, not held: under emulation on a busy machine the release's timer falls behind.
# - Sound: the release's waveOut output is sample for sample the twin's, silent samples left out
#   of both: the two start playing at slightly different moments, and when a program is late
#   with a buffer (the emulated release on a busy machine often is) Wine plays 10 ms of silence
#   in between.
#   lanes_agree.sh RELEASE_EXE TWIN_EXE RELEASE_DISPLAY TWIN_DISPLAY CAPTURE_COMMAND
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/frame_values.sh"
release="$1" twin="$2" capture="$5"
[ -x "$capture" ] || skip "capture command \"$capture\" not found: build velquor_capture"
# One tick of the frame timer, in milliseconds.
readonly TICK_MILLISECONDS=15
# The mode change is seen by polling, up to this many milliseconds late.
readonly POLLING_MILLISECONDS=300
# Distinct drawn frames each lane must show.
readonly FEWEST_DRAWN_TICKS=5
# Seconds of sound that must agree.
readonly SOUND_SECONDS=2
readonly SAMPLES_PER_SECOND=44100

# record LANE EXE DISPLAY_NUMBER: the lane's recording into the folder LANE, its exit status
# into LANE.status.
record() {
  VELQUOR_WINE_LANE=$1 bash "$(dirname "$0")/record_lane.sh" "$2" "$3" "$1" >"$1.log" 2>&1
  echo $? >"$1.status"
}
rm -rf win32 win64 reference
record win32 "$release" "$3" &
record win64 "$twin" "$4" &
wait
for lane in win32 win64; do
  case "$(cat "$lane.status")" in
  0) tail -n 1 "$lane.log" ;;
  77) skip "$lane: $(grep -m 1 SKIPPED "$lane.log")" ;;
  *) fail "recording $lane failed: $(tail -n 5 "$lane.log")" ;;
  esac
done

# The exact frames from tick 100 (the last black one) to a little past the latest screenshot.
latest=$(ls win32/shots win64/shots | sed -n 's/\.png$//p' | sort -n | tail -n 1)
last_tick=$((latest / TICK_MILLISECONDS + 20))
mkdir reference
(cd reference && "$capture" --frames "$(seq -s, 100 "$last_tick")" --out . >capture.log 2>&1) ||
  fail "the capture command failed (reference/capture.log)"
frame_keys reference/frame-*.png | paste -d ' ' - <(seq 100 "$last_tick") >reference/keys

# ticks LANE: "milliseconds tick" for each of the lane's screenshots in time order, the tick
# "none" where the screenshot is no exact frame.
ticks() {
  local shots
  shots=$(ls "$1/shots" | sort -n)
  paste -d ' ' <(sed 's/\.png$//' <<<"$shots") \
    <(frame_keys $(sed "s|^|$1/shots/|" <<<"$shots")) |
    awk 'NR == FNR { tick[$1] = $2; next }
      { print $1, (($2 in tick) ? tick[$2] : "none") }' reference/keys -
}
for lane in win32 win64; do
  ticks "$lane" >"$lane.ticks"
  read -r shots inexact backwards ahead drawn <<<"$(awk -v period="$TICK_MILLISECONDS" \
    -v polling="$POLLING_MILLISECONDS" '
    $2 == "none" { inexact++; next }
    { if ($2 < last) backwards++; last = $2 }
    $2 > 100 && $2 * period > $1 + polling { ahead++ }
    $2 > 100 && !($2 in seen) { seen[$2] = 1; drawn++ }
    END { print NR, inexact + 0, backwards + 0, ahead + 0, drawn + 0 }' "$lane.ticks")"
  # The middle lag of the drawn frames behind the clock, in ticks.
  lag=$(awk -v period="$TICK_MILLISECONDS" '$2 != "none" && $2 > 100 {
    print int($1 / period) - $2 }' "$lane.ticks" | sort -n |
    awk '{ lags[NR] = $1 } END { print (NR ? lags[int((NR + 1) / 2)] : 0) }')
  echo "$lane: $shots screenshots, $inexact of them no exact frame; $drawn drawn ticks from" \
    "$(awk '$2 != "none" && $2 > 100 { print $2 " at " $1 " ms"; exit }' "$lane.ticks") to" \
    "$(awk '$2 != "none" && $2 > 100 { last = $2 " at " $1 " ms" } END { print last }' \
      "$lane.ticks"); the middle frame trails the clock by $lag ticks"
  [ "$inexact" -eq 0 ] || fail "$lane: $inexact screenshots are no exact frame ($lane.ticks)"
  [ "$backwards" -eq 0 ] || fail "$lane: the ticks go back ($lane.ticks)"
  [ "$ahead" -eq 0 ] || fail "$lane: $ahead frames ahead of the clock ($lane.ticks)"
  [ "$drawn" -ge "$FEWEST_DRAWN_TICKS" ] ||
    fail "$lane: only $drawn distinct drawn frames seen ($lane.ticks)"
done

# sounding_samples FILE: the stereo samples that are not silent, one a line.
sounding_samples() {
  od -An -v -tx4 -w4 "$1" | grep -vx ' 00000000'
}
for lane in win32 win64; do
  sounding_samples "$lane/audio.raw" >"$lane.samples"
done
common=$(wc -l <win32.samples)
twin_samples=$(wc -l <win64.samples)
[ "$twin_samples" -ge "$common" ] || common=$twin_samples
echo "sounding samples: release $(wc -l <win32.samples), twin $twin_samples"
[ "$common" -ge $((SOUND_SECONDS * SAMPLES_PER_SECOND)) ] ||
  fail "only $common sounding samples from both lanes, $SOUND_SECONDS s needed"
cmp <(head -n "$common" win32.samples) <(head -n "$common" win64.samples) ||
  fail "the release's sound differs from the twin's (win32.samples, win64.samples)"
echo "sound: the first $common sounding samples ($((common * 1000 / SAMPLES_PER_SECOND)) ms) alike"
echo "PASSED"
