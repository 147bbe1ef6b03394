#!/bin/bash
# Runs one of the library's C test programs against the 64-bit Windows build of the library,
# under Wine, in a fresh prefix of its own: the real DLL, its waveOut output and its threads.
#   run_under_wine.sh WIN64_MUSIC_DIR COMPILER TEST_SOURCE_DIR HEADER_DIR TEST_NAME
#                     sound|no-sound [PROGRAM ARGUMENTS...]
# The program is compiled here, at test time, so the native build never depends on the Windows
# one. "sound": ALSA's default device, which Wine's waveOut plays to, writes raw audio into a
# file of the session; a program argument "@audio" stands for that file's Windows path.
# "no-sound": there is no sound card at all. Exit status 77 means skipped.
set -u
music_dir="$1" compiler="$2" source_dir="$3" header_dir="$4" name="$5" mode="$6"
shift 6
readonly WINE_LOADER=/usr/lib/wine/wine64
readonly WINE_SERVER=/usr/lib/wine/wineserver64

skip() {
  echo "SKIPPED: $*"
  exit 77
}

[ -n "$music_dir" ] || skip "VELQUOR_WIN64_DIR is not set"
[ -f "$music_dir/BassMod.dll" ] || skip "$music_dir/BassMod.dll not found: build the 64-bit library"
[ -x "$compiler" ] || skip "no 64-bit Windows C compiler (apt-get install gcc-mingw-w64-x86-64)"
[ -x "$WINE_LOADER" ] || skip "$WINE_LOADER not found (apt-get install wine64)"

session=$(mktemp -d /tmp/velquor-music-wine.XXXXXX)
end_session() {
  # Only this session's prefix: its own wine server.
  if [ -d "$session/prefix" ]; then
    WINEPREFIX="$session/prefix" "$WINE_SERVER" -k 2>/dev/null
    WINEPREFIX="$session/prefix" "$WINE_SERVER" -w 2>/dev/null
  fi
  rm -rf "$session"
}
trap end_session EXIT

program_dir="$session/program"
mkdir -p "$program_dir" "$session/home"
"$compiler" -std=c11 -Wall -Wextra -pedantic -O2 -I"$header_dir" -I"$source_dir" \
  -o "$program_dir/$name.exe" "$source_dir/$name.c" "$source_dir/harness.c" \
  "$source_dir/test_module.c" "$music_dir/libBassMod.dll.a" || exit 1
cp "$music_dir/BassMod.dll" "$program_dir/"

if [ "$mode" = sound ]; then
  printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
    "$session/audio.raw" >"$session/home/.asoundrc"
fi
arguments=()
for argument in "$@"; do
  [ "$argument" = "@audio" ] && argument="Z:${session//\//\\}\\audio.raw"
  arguments+=("$argument")
done

unset DISPLAY
export HOME="$session/home" WINEPREFIX="$session/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Making a prefix fails now and then on a busy machine; a fresh prefix then usually works.
for attempt in 1 2 3; do
  "$WINE_LOADER" wineboot -i >"$session/wineboot.log" 2>&1 && break
  if [ "$attempt" -eq 3 ]; then
    echo "FAILED: wineboot: $(tail -5 "$session/wineboot.log")"
    exit 1
  fi
  "$WINE_SERVER" -k 2>/dev/null
  rm -rf "$WINEPREFIX"
done
"$WINE_SERVER" -w
cd "$program_dir" || exit 1
# ALSA's complaints about the missing sound card are expected here and say nothing.
"$WINE_LOADER" "./$name.exe" "${arguments[@]}" 2> >(grep -v '^ALSA lib' >&2)
