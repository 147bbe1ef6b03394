#!/usr/bin/env bash
# The real build with a group's own files in a folder whose name holds a ';': it embeds good
# ones, and refuses, naming the file, a module whose patterns are missing, a logo whose colour
# table is shorter than its pixels need, and a file that is not there (with our words, not
# make's), also when the file goes away after the build was configured.
#   build_with_replaced_files.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files="$work/our;files"
mkdir "$files"
build=$work/build

source "$(dirname "$0")/../verdict.sh"

# build_payloads: builds the carried bytes (which also re-runs the configure step when a file
# changed or went); its output goes to build.log.
build_payloads() {
  cmake --build "$build" --target velquor_payloads -j2 >"$work/build.log" 2>&1
}

# expect_refusal STEP WORDS: STEP failed, and its log holds WORDS and nothing of make's own about
# a missing file.
# CMake folds long messages over several lines: they are joined again.
expect_refusal() {
  local log
  log=$(tr -s ' \n' ' ' <"$work/build.log")
  grep -qF -- "$2" <<<"$log" || fail "$1: the log lacks \"$2\": $(cat "$work/build.log")"
  grep -q "No rule to make target" <<<"$log" && fail "$1: make's own words about a file"
  echo "ok: $1"
}

cp "$source_dir/assets/pictures/logo.bmp" "$files/logo.bmp"
configure() {
  cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DVELQUOR_BACKEND=headless -DVELQUOR_TESTS=OFF \
    "-DVELQUOR_LOGO=$files/logo.bmp" "-DVELQUOR_MODULE=$files/velquor.mod" >"$work/build.log" 2>&1
}
configure && fail "configured without the module"
expect_refusal "configure without the module" "velquor: $files/velquor.mod: file not found"

cp "$source_dir/assets/music/velquor.mod" "$files/velquor.mod"
configure || fail "configure with good files: $(cat "$work/build.log")"
build_payloads || fail "build with good files: $(cat "$work/build.log")"
grep -qF "Generated from $files/logo.bmp" "$build/src/payloads/logo_picture.cpp" ||
  fail "the embedded logo does not come from $files/logo.bmp"
echo "ok: good files in \"$files\" embedded"

head -c 1084 "$source_dir/assets/music/velquor.mod" >"$files/velquor.mod"
build_payloads && fail "built with a module whose patterns are missing"
expect_refusal "module without patterns" \
  "velquor: $files/velquor.mod: module ends before the patterns its song plays"

cp "$source_dir/assets/music/velquor.mod" "$files/velquor.mod"
# Four colours where the logo's pixels use sixteen.
printf '\x04' | dd of="$files/logo.bmp" bs=1 seek=46 conv=notrunc status=none
build_payloads && fail "built with a logo whose colour table is short"
expect_refusal "short colour table" "velquor: $files/logo.bmp: pixel (0, 0) uses colour 15, past the 4-entry colour table"

cp "$source_dir/assets/pictures/logo.bmp" "$files/logo.bmp"
rm "$files/velquor.mod"
build_payloads && fail "built after the module went away"
expect_refusal "module gone after configuring" "velquor: $files/velquor.mod: file not found"
echo "PASSED"
