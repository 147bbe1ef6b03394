#!/bin/bash
# A zip of the release as CPack packs it from a build (the Windows release's or the browser
# page's): its checksum file holds, it unpacks into one folder named with the project's version
# holding exactly the files named, each the same bytes as the build's own; a README.txt among them
# says what version it is, the keys and how to run it under Wine, with Windows' line ends.
#   release_zip.sh BUILD_DIR ZIP_NAME VERSION NAME=BUILT_FILE|README.txt ...
set -u
source "$(dirname "$0")/../verdict.sh"
build="$1" name="$2" version="$3"
shift 3

work=$(mktemp -d /tmp/velquor-zip-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.txt")"
zip="$work/package/$name.zip"
[ -f "$zip" ] || fail "no $name.zip: $(ls "$work/package")"
(cd "$work/package" && sha256sum --check --quiet "$name.zip.sha256") || fail "the checksum file does not match"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "the zip does not unpack"

expected=""
for entry in "$@"; do expected+="$name/${entry%%=*}"$'\n'; done
found=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort)
[ "$found" = "$(sort <<<"${expected%$'\n'}")" ] || fail "the zip holds:
$found
expected:
$expected"

for entry in "$@"; do
  file="$work/unpacked/$name/${entry%%=*}"
  if [ "$entry" = README.txt ]; then
    head -n 1 "$file" | grep -qF "velquor $version " || fail "README.txt does not start with the version: $(head -n 1 "$file")"
    for words in "Space" "Escape" "wine velquor.exe"; do
      grep -qF "$words" "$file" || fail "README.txt does not mention $words"
    done
    [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || fail "README.txt has lines without Windows' line end"
  else
    cmp "$file" "${entry#*=}" || fail "${entry%%=*} is not the build's ${entry#*=}"
  fi
done
echo "PASSED: $found"
