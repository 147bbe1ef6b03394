#!/bin/bash
# The Debian package installed by dpkg into a throw-away root (its own database, nothing of the
# system touched), the installed program started from there on a private X server (it plays,
# shows, and ends cleanly by Escape, as tests/native/intro_music.sh checks), then the package
# removed: nothing of it is left. The throw-away root holds none of the libraries the package
# depends on, so dpkg is told to go on without them; they must be installed on this system,
# where the program runs.
#   debian_install.sh PACKAGE_DIR VERSION LIBRARY_FILE MODULE_FILE DISPLAY_NUMBER
set -u
dir="$1" version="$2" library="$3" module="$4" display_number="$5"

source "$(dirname "$0")/../verdict.sh"

[ "$(id -u)" -eq 0 ] || skip "dpkg installs into another root only as root"
deb="$dir/velquor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

for dependency in $(dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '{ print $1 }'); do
  dpkg-query --show --showformat='${Status}' "$dependency" 2>/dev/null | grep -q "install ok installed" ||
    fail "$dependency, which the package declares, is not installed here"
done

work=$(mktemp -d /tmp/velquor-debian-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
in_root() { dpkg --root="$root" --log="$work/dpkg.log" "$@"; }

in_root --force-depends --install "$deb" >"$work/install.txt" 2>&1 ||
  fail "dpkg did not install it: $(cat "$work/install.txt")"
in_root --status velquor | grep -qx "Status: install ok installed" ||
  fail "dpkg does not list it as installed: $(in_root --status velquor)"
for file in usr/bin/velquor usr/share/applications/velquor.desktop \
            usr/share/icons/hicolor/48x48/apps/velquor.png; do
  [ -f "$root/$file" ] || fail "$file not installed"
done
echo "installed: $(in_root --listfiles velquor | grep -c .) paths"

bash "$(dirname "$0")/../native/intro_music.sh" "$root/usr/bin/velquor" "$library" "$module" \
  "$display_number" none Escape || fail "the installed program did not run as it should"

in_root --purge velquor >"$work/remove.txt" 2>&1 || fail "dpkg did not remove it: $(cat "$work/remove.txt")"
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
[ -z "$left" ] || fail "left behind after removal: $left"
in_root --status velquor >/dev/null 2>&1 && fail "dpkg still knows the package after removal"
echo "PASSED"
