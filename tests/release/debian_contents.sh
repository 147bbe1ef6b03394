#!/bin/bash
# The Debian package as the release makes it, read with Debian's own tools: its checksum file,
# its control fields (the version is the project's, the architecture this machine's, the
# libraries the program links declared), exactly the files a user gets, a changelog that ends
# at this version, and no error or warning from lintian where it is installed.
#   debian_contents.sh PACKAGE_DIR VERSION CHANGELOG
set -u
dir="$1" version="$2" changelog="$3"

source "$(dirname "$0")/../verdict.sh"

deb="$dir/velquor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb: $(ls "$dir")"
(cd "$dir" && sha256sum --check --quiet "$(basename "$deb").sha256") || fail "the checksum file does not match"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velquor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libc6 libsdl2-2.0-0 libstdc++6; do
  grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
echo "Depends: $depends"

expected="./usr/bin/velquor
./usr/share/applications/velquor.desktop
./usr/share/doc/velquor/changelog.gz
./usr/share/doc/velquor/copyright
./usr/share/icons/hicolor/16x16/apps/velquor.png
./usr/share/icons/hicolor/32x32/apps/velquor.png
./usr/share/icons/hicolor/48x48/apps/velquor.png
./usr/share/man/man6/velquor.6.gz"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] || fail "the package holds other files than expected:
$(diff <(echo "$expected") <(echo "$files"))"
# Every file belongs to root and is readable by all; only the program is executable.
owners=$(dpkg-deb --contents "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "files not owned by root: $owners"
modes=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort -k2)
grep -qx -- "-rwxr-xr-x ./usr/bin/velquor" <<<"$modes" || fail "the program's mode: $modes"
[ "$(grep -c -- "^-rw-r--r-- " <<<"$modes")" -eq 7 ] || fail "the other files' modes: $modes"

[ "$(dpkg-parsechangelog --file "$changelog" --show-field Version)" = "$version" ] ||
  fail "the changelog's last entry is not version $version"

if command -v lintian >/dev/null; then
  # As root lintian says that it would rather not run as root: that is all it may say.
  report=$(lintian --fail-on error,warning "$deb" 2>&1)
  status=$?
  report=$(grep -v "running with root privileges is not recommended" <<<"$report")
  [ "$status" -eq 0 ] || fail "lintian: $report"
  [ -z "$report" ] || echo "lintian notes: $report"
else
  echo "lintian is not installed: its checks are left out"
fi
echo "PASSED"
