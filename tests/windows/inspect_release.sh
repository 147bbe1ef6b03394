#!/bin/bash
# Checks of the 32-bit release as built, without running it (this machine cannot run 32-bit
# x86 code).
#   inspect_release.sh EXE format   a PE32 GUI program for Intel 80386
#   inspect_release.sh EXE imports  system libraries only, and never DirectDraw, which the
#                                   program loads itself so that it can say when it is missing
#   inspect_release.sh EXE size     within the 128 KiB budget, music and pictures included
#   inspect_release.sh EXE layout   what our own linker script must keep for the loader, also
#                                   for the library (EXE is then BassMod.dll): relocatable at any
#                                   base, data execution prevention on, the import table in a
#                                   writable section and the thread-local template starting its
#                                   section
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
  layout)
    command -v i686-w64-mingw32-objdump >/dev/null ||
      { echo "SKIPPED: i686-w64-mingw32-objdump not found (apt-get install binutils-mingw-w64-i686)"; exit 77; }
    headers=$(i686-w64-mingw32-objdump -p "$exe")
    for flag in DYNAMIC_BASE NX_COMPAT; do
      grep -qw "$flag" <<<"$headers" || { echo "FAILED: $flag is not set"; exit 1; }
    done
    # A directory entry's address and size, relative to the image base, in hexadecimal.
    entry() { awk -v n="$1" '$1 == "Entry" && $2 == n { print $3, $4 }' <<<"$headers"; }
    read -r _ relocations_size <<<"$(entry 5)"
    [ $((16#$relocations_size)) -gt 0 ] || { echo "FAILED: no base relocations"; exit 1; }
    # Each section: name, start and end (relative to the image base) and whether it is writable.
    image_base=$((16#$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")))
    sections=$(i686-w64-mingw32-objdump -h "$exe" | awk '
        $1 ~ /^[0-9]+$/ { name = $2; size = $3; vma = $4 }
        /ALLOC/ { print name, vma, size, ($0 ~ /READONLY/ ? "read-only" : "writable") }' |
      while read -r name vma size access; do
        echo "$name $((16#$vma - image_base)) $((16#$vma - image_base + 16#$size)) $access"
      done)
    section_of() { awk -v at="$1" '$2 <= at && at < $3' <<<"$sections"; }
    read -r imports_rva _ <<<"$(entry 1)"
    read -r name _ _ access <<<"$(section_of $((16#$imports_rva)))"
    [ "$access" = writable ] ||
      { echo "FAILED: the import table is in ${name:-no section}, which the loader cannot write"; exit 1; }
    read -r tls_rva _ <<<"$(entry 9)"
    if [ $((16#$tls_rva)) -ne 0 ]; then
      read -r name _ _ _ <<<"$(section_of $((16#$tls_rva)))"
      # The directory's first word: the template's address, little-endian.
      start_va=$(i686-w64-mingw32-objdump -s -j "$name" --start-address=$((image_base + 16#$tls_rva)) \
                   --stop-address=$((image_base + 16#$tls_rva + 4)) "$exe" |
                 awk '$1 ~ /^[0-9a-f]+$/ && NF > 1 {
                   w = $2; print substr(w, 7, 2) substr(w, 5, 2) substr(w, 3, 2) substr(w, 1, 2); exit }')
      template=$((16#$start_va - image_base))
      read -r name start _ _ <<<"$(section_of $template)"
      [ "$template" -eq "${start:--1}" ] ||
        { echo "FAILED: the thread-local template does not start its section (${name:-none})"; exit 1; }
    fi
    echo "relocatable, imports writable, thread-local template at the start of its section"
    ;;
  size)
    size=$(stat -c %s "$exe")
    echo "velquor.exe: $size bytes; the budget is $SIZE_BUDGET"
    [ "$size" -le "$SIZE_BUDGET" ] ||
      { echo "FAILED: $((size - SIZE_BUDGET)) bytes over the size budget"; exit 1; }
    echo "$((SIZE_BUDGET - size)) bytes to spare"
    ;;
  *)
    echo "usage: $0 EXE format|imports|size|layout"
    exit 2
    ;;
esac
echo "PASSED"
