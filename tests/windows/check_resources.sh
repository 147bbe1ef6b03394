#!/bin/bash
# The resources a Windows file we ship carries, read back from the built file with binutils'
# resource compiler: the version information (product, version, the group as company, a
# description, the right file type) and, for the program, the icon in 16, 32 and 48 pixels
# exactly as the build drew it and the manifest (runs as invoker, knows Windows 10 and 11, DPI
# aware).
#   check_resources.sh FILE program|library VERSION GROUP PRODUCT [ICO]
file="$1" kind="$2" version="$3" group="$4" product="$5" ico="${6:-}"

if [ -z "$file" ]; then
  echo "SKIPPED: no Windows build directory given (VELQUOR_WIN32_DIR or VELQUOR_WIN64_DIR)"
  exit 77
fi
[ -f "$file" ] || { echo "SKIPPED: $file not found: build it first"; exit 77; }
case "$(file -bL "$file")" in
  PE32+*) windres=x86_64-w64-mingw32-windres ;;
  PE32*) windres=i686-w64-mingw32-windres ;;
  *) echo "FAILED: $file is not a Windows file"; exit 1 ;;
esac
command -v "$windres" >/dev/null ||
  { echo "SKIPPED: $windres not found (apt-get install binutils-mingw-w64)"; exit 77; }
resources=$("$windres" -J coff -O rc -i "$file") || { echo "FAILED: $windres cannot read $file"; exit 1; }

failures=0
expect() {  # what text
  if grep -qF -- "$2" <<<"$resources"; then
    echo "ok: $1"
  else
    echo "FAILED: $1: no \"$2\" in the resources"; failures=$((failures + 1))
  fi
}

IFS=. read -r major minor patch <<<"$version"
expect "file version" "FILEVERSION $major, $minor, $patch, 0"
expect "product version" "PRODUCTVERSION $major, $minor, $patch, 0"
expect "company" "VALUE \"CompanyName\", \"$group\""
expect "product" "VALUE \"ProductName\", \"$product\""
expect "product version text" "VALUE \"ProductVersion\", \"$version\""
expect "description" "VALUE \"FileDescription\", \"$product "
expect "language" "VALUE \"Translation\", 0x409, 1200"
if [ "$kind" = program ]; then
  expect "a program" "FILETYPE 0x1"
  for side in 16 32 48; do
    octal=$(printf '\\%03o' "$side")
    expect "icon of $side pixels" "\"$octal$octal\\020\\000\", 1, 4,"
  done
  expect "manifest: runs with its user's rights" 'requestedExecutionLevel level=""asInvoker""'
  expect "manifest: knows Windows 10 and 11" '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
  expect "manifest: DPI aware" 'WindowsSettings"">true</dpiAware>'
  # Each size's bitmap as the build drew it, as the .ico's directory finds them.
  hex() { od -An -v -tx1 "$@" | tr -d ' \n'; }
  number() { od -An -v -tu"$1" -N "$1" -j "$2" "$ico" | tr -d ' '; }
  program_bytes=$(hex "$file")
  for ((entry = 0; entry < $(number 2 4); entry++)); do
    side=$(number 1 $((6 + 16 * entry)))
    bitmap=$(hex -N "$(number 4 $((14 + 16 * entry)))" -j "$(number 4 $((18 + 16 * entry)))" "$ico")
    if [[ $program_bytes == *"$bitmap"* ]]; then
      echo "ok: the $side-pixel bitmap is that of $(basename "$ico")"
    else
      echo "FAILED: the $side-pixel bitmap differs from that of $ico"; failures=$((failures + 1))
    fi
  done
else
  expect "a library" "FILETYPE 0x2"
fi
[ "$failures" -eq 0 ] || exit 1
echo "PASSED"
