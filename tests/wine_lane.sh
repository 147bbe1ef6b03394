# Sourced by the tests that run a Windows program under Wine. VELQUOR_WINE_LANE names the kind
# of program the test runs:
#   win64  the 64-bit twin, under the system's 64-bit Wine (the default);
#   win32  the 32-bit release, under the 32-bit Wine loader that scripts/setup-wine32 unpacked
#          into VELQUOR_WINE32_DIR, its code run by user-mode emulation through binfmt_misc.
# It sets WINE_LOADER and WINE_SERVER. The 64-bit server serves 32-bit programs as well, and
# runs natively; for 32-bit, Wine is told the same loader, server and prefix kind for the
# helpers it starts itself.

readonly WINE_LANE=${VELQUOR_WINE_LANE:-win64}
readonly WINE_SERVER=/usr/lib/wine/wineserver64
case "$WINE_LANE" in
win64)
  readonly WINE_LOADER=/usr/lib/wine/wine64
  # Whatever a 32-bit run around this one chose is not for this one.
  unset WINELOADER WINESERVER WINEARCH
  ;;
win32)
  readonly WINE_LOADER=${VELQUOR_WINE32_DIR:-}/wine32/usr/lib/wine/wine
  export WINELOADER="$WINE_LOADER" WINESERVER="$WINE_SERVER" WINEARCH=win32
  ;;
*)
  echo "FAILED: unknown VELQUOR_WINE_LANE \"$WINE_LANE\" (win32 or win64)"
  exit 1
  ;;
esac

# wine_lane_missing: one line on why this lane cannot run here; nothing when it can.
wine_lane_missing() {
  [ -x "$WINE_SERVER" ] || {
    echo "$WINE_SERVER not found (apt-get install wine64)"
    return
  }
  if [ "$WINE_LANE" = win64 ]; then
    [ -x "$WINE_LOADER" ] || echo "$WINE_LOADER not found (apt-get install wine64)"
    return
  fi
  local setup="run scripts/setup-wine32 DIR as root and configure with -DVELQUOR_WINE32_DIR=DIR"
  if [ -z "${VELQUOR_WINE32_DIR:-}" ]; then
    echo "no 32-bit Wine: VELQUOR_WINE32_DIR is not set ($setup)"
  elif [ ! -x "$WINE_LOADER" ]; then
    echo "no 32-bit Wine loader at $WINE_LOADER ($setup)"
  elif ! "$WINE_LOADER" --version >/dev/null 2>&1; then
    # The loader is itself a 32-bit program.
    echo "32-bit programs do not run here (no binfmt_misc emulator for them?) ($setup)"
  elif [ ! -e /usr/lib/i386-linux-gnu/wine/i386-unix/ntdll.so ]; then
    echo "Wine's 32-bit libraries are not installed ($setup)"
  fi
}
