#!/bin/bash
# Checks of the 32-bit release as built, without running it (this machine cannot run 32-bit
# x86 code).
#   inspect_release.sh EXE format   a PE32 GUI program for Intel 80386
#   inspect_release.sh EXE imports  system libraries only, and never DirectDraw, which the
#                                   program loads itself so that it can say when it is missing
#   inspect_release.sh EXE size     within the 128 KiB budget, music and pictures included
exe="$1"
check="$2"
readonly SIZE_BUDGET=131072
# What a Windows intro may rely on being there; lower case.
readonly ALLOWED_IMPORTS="kernel32.dll user32.dll gdi32.dll msvcrt.dll winmm.dll advapi32.dll"

if [ -z "$exe" ]; then
  echo "SKIPPED: VELQUOR_WIN32_DIR is not set: configure with -DVELQUOR_WIN32_DIR=<32-bit Windows build dir>"
  exit 77
fi
if [ ! -f "$exe" ]; then
  echo "SKIPPED: $exe not found: build the 32-bit release first"
  exit 77
fi

case "$check" in
  format)
    description=$(file -bL "$exe")
    echo "file: $description"
    [[ "$description" == "PE32 executable (GUI) Intel 80386"* ]] ||
      { echo "FAILED: not a 32-bit GUI program for Intel 80386"; exit 1; }
    ;;
  imports)
    command -v i686-w64-mingw32-objdump >/dev/null ||
      { echo "SKIPPED: i686-w64-mingw32-objdump not found (apt-get install binutils-mingw-w64-i686)"; exit 77; }
    imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    [ -n "$imports" ] || { echo "FAILED: no import table found"; exit 1; }
    echo "imports:" $imports
    for library in $imports; do
      [[ " $ALLOWED_IMPORTS " == *" $library "* ]] ||
        { echo "FAILED: imports $library, which is not a system library every Windows has"; exit 1; }
    done
    # DirectDraw is loaded at run time instead, by the names the program carries.
    for name in DDraw.dll DirectDrawCreateEx; do
      grep -qaF "$name" "$exe" || { echo "FAILED: the name $name is not in the program"; exit 1; }
    done
    ;;
  size)
    size=$(stat -c %s "$exe")
    echo "velquor.exe: $size bytes; the budget is $SIZE_BUDGET"
    [ "$size" -le "$SIZE_BUDGET" ] ||
      { echo "FAILED: $((size - SIZE_BUDGET)) bytes over the size budget"; exit 1; }
    echo "$((SIZE_BUDGET - size)) bytes to spare"
    ;;
  *)
    echo "usage: $0 EXE format|imports|size"
    exit 2
    ;;
esac
echo "PASSED"
