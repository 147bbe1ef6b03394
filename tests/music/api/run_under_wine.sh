#!/bin/bash
# Runs one of the library's C test programs against a Windows build of the library (the 32-bit
# release's or the 64-bit twin's, as VELQUOR_WINE_LANE says), under Wine, in a fresh prefix of
# its own: the real DLL, its waveOut output and its threads.
#   run_under_wine.sh MUSIC_DIR COMPILER TEST_SOURCE_DIR HEADER_DIR TEST_NAME
#                     sound|no-sound [PROGRAM ARGUMENTS...]
# The program is compiled here, at test time, with the Windows C compiler of the library's
# kind, so the native build never depends on the Windows one. "sound": ALSA's default device,
# which Wine's waveOut plays to, writes raw audio into a file of the session; a program argument
# "@audio" stands for that file's Windows path. "no-sound": there is no sound card at all.
# Exit status 77 means skipped.
source "$(dirname "$0")/../../wine/wine_session.sh"
set -u
music_dir="$1" compiler="$2" source_dir="$3" header_dir="$4" name="$5" mode="$6"
shift 6

[ -n "$music_dir" ] || skip "no $WINE_LANE build: configure with -DVELQUOR_${WINE_LANE^^}_DIR=<its build dir>"
[ -f "$music_dir/BassMod.dll" ] || skip "$music_dir/BassMod.dll not found: build the $WINE_LANE preset"
[ -x "$compiler" ] || skip "no Windows C compiler for $WINE_LANE (apt-get install gcc-mingw-w64)"
missing=$(wine_lane_missing)
[ -z "$missing" ] || skip "$missing"

open_session_dir
session=$SESSION_DIR
program_dir="$session/program"
mkdir -p "$program_dir"
"$compiler" -std=c11 -Wall -Wextra -pedantic -O2 -I"$header_dir" -I"$source_dir" \
  -o "$program_dir/$name.exe" "$source_dir/$name.c" "$source_dir/harness.c" \
  "$source_dir/test_module.c" "$music_dir/libBassMod.dll.a" || exit 1
cp "$music_dir/BassMod.dll" "$program_dir/"

if [ "$mode" = sound ]; then
  sound_into_file "$session/audio.raw"
else
  mkdir -p "$session/home"
  export HOME="$session/home"
fi
arguments=()
for argument in "$@"; do
  [ "$argument" = "@audio" ] && argument="Z:${session//\//\\}\\audio.raw"
  arguments+=("$argument")
done

unset DISPLAY
make_prefix
cd "$program_dir" || exit 1
# ALSA's complaints about the missing sound card are expected here and say nothing.
"$WINE_LOADER" "./$name.exe" "${arguments[@]}" 2> >(grep -v '^ALSA lib' >&2)
