#!/bin/sh
# Runs each fuzz target deterministically: first every saved finding in fuzz/regressions/<target>,
# then a fixed number of runs (seed 1) from its seeds. New findings are written to
# fuzz/regressions/<target>, where they stay and run as part of the regular tests.
#   module   the replayer through its C++ player: fuzz/corpus and the shared loader-oddities
#   library  the music library through its C entry points: the same modules
#   picture  the bitmap reader: the intro's own pictures
# The shared folder is the one the build was configured with (VELQUOR_SHARED_DIR, by default
# beside the project), the same the tests look in; without it the module seeds are ours alone.
#   fuzz/run.sh <build-dir> [runs]
set -eu
build=${1:?usage: fuzz/run.sh <build-dir> [runs]}
runs=${2:-5000}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

shared=$(sed -n 's/^VELQUOR_SHARED_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
oddities="$shared/conformance/loader-oddities"
module_seeds="$here/corpus"
if [ -n "$shared" ] && [ -d "$oddities" ]; then
  module_seeds="$module_seeds $oddities"
else
  echo "no shared loader-oddities at '$oddities': fuzzing from fuzz/corpus alone (see the README)" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# libFuzzer takes folders as seeds; the pictures sit among their sources.
mkdir "$work/pictures"
cp "$root"/assets/pictures/*.bmp "$work/pictures/"

for target in module library picture; do
  fuzzer="$build/fuzz/${target}_fuzzer"
  [ -x "$fuzzer" ] || { echo "no fuzzer at $fuzzer: configure with -DVELQUOR_FUZZ=ON and build" >&2; exit 2; }
  findings=$(find "$here/regressions/$target" -type f ! -name '.*' | sort)
  if [ -n "$findings" ]; then
    # shellcheck disable=SC2086
    "$fuzzer" $findings
  fi
  case $target in
    picture) seeds="$work/pictures" ;;
    *) seeds=$module_seeds ;;
  esac
  mkdir "$work/$target"
  # shellcheck disable=SC2086
  "$fuzzer" -seed=1 -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$here/regressions/$target/" "$work/$target" $seeds
done
