#!/usr/bin/env bash
# The capture command gives the same bytes for the same arguments, and honours the working
# directory's scroll-text file.
set -euo pipefail
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$capture" --frames 101,357,1200 --out first
"$capture" --frames 101,357,1200 --out second
for frame in 000101 000357 001200; do
  cmp "first/frame-$frame.png" "second/frame-$frame.png"
done
echo "abcdefghijklmnopqrstuvwxyz" > velquor.dll
"$capture" --frames 1200 --out own_text
if cmp -s first/frame-001200.png own_text/frame-001200.png; then
  echo "the scroll-text file changed nothing"; exit 1
fi
# Arguments that make no sense are refused with a usage message.
if "$capture" --frames 12x --out bad 2>/dev/null; then echo "bad --frames accepted"; exit 1; fi
if "$capture" --frames 5 2>/dev/null; then echo "missing --out accepted"; exit 1; fi
echo "4 passed, 0 failed"
