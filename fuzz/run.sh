#!/bin/sh
# Runs the module fuzzer deterministically: first every saved finding in fuzz/regressions, then
# a fixed number of runs (seed 1) from the committed corpus and, when present beside the project,
# the shared loader-oddities. New findings are written to fuzz/regressions, where they stay and
# run as part of the regular tests (replayer_oddities_test).
#   fuzz/run.sh <build-dir> [runs]
set -eu
build=${1:?usage: fuzz/run.sh <build-dir> [runs]}
runs=${2:-5000}
here=$(cd "$(dirname "$0")" && pwd)
fuzzer="$build/fuzz/module_fuzzer"
[ -x "$fuzzer" ] || { echo "no fuzzer at $fuzzer: configure with -DVELQUOR_FUZZ=ON and build" >&2; exit 2; }

findings=$(find "$here/regressions" -type f ! -name '.*' | sort)
if [ -n "$findings" ]; then
  # shellcheck disable=SC2086
  "$fuzzer" $findings
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds="$here/corpus"
oddities="$here/../../shared/conformance/loader-oddities"
if [ -d "$oddities" ]; then
  seeds="$seeds $oddities"
else
  echo "no conformance modules at $oddities (see the README): fuzzing from the corpus alone"
fi
# shellcheck disable=SC2086
"$fuzzer" -seed=1 -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$here/regressions/" "$work" $seeds
