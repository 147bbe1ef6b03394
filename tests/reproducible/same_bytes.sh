#!/bin/bash
# Two clean builds of one preset from the same source, copied into two folders of different
# names and depths and built one after the other (so at different times), must give the same
# bytes in every file named. This is how anyone checks that a release was built from the source
# it claims; the test runs it on the 32-bit release.
#   same_bytes.sh SOURCE_DIR PRESET TARGET FILE...   (FILEs relative to the preset's build folder)
set -euo pipefail
source_dir=$1 preset=$2 target=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copies=("$work/first" "$work/second/with a longer name/velquor")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  # The source as a fresh clone has it: no build folders, no fetched test packages.
  tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=./tests/web/node_modules \
    -cf - . | tar -C "$copy" -xf -
  if ! (cd "$copy" && cmake --preset "$preset" && cmake --build --preset "$preset" -j4 --target "$target") \
    >"$work/build.log" 2>&1; then
    tail -20 "$work/build.log"
    echo "FAILED: the $preset build in $copy failed"
    exit 1
  fi
done

failures=0
for file in "$@"; do
  first="${copies[0]}/build/$preset/$file" second="${copies[1]}/build/$preset/$file"
  if cmp -s "$first" "$second"; then
    echo "same: $file ($(stat -c %s "$first") bytes, SHA-256 $(sha256sum <"$first" | cut -d' ' -f1))"
  else
    echo "FAILED: $file differs between the builds; the first differing bytes (offset, octal values):"
    cmp -l "$first" "$second" | head -5 || true
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "PASSED"
