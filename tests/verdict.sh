# Sourced by the test scripts: how a test ends when it cannot go on. fail MESSAGE ends it as
# failed; skip MESSAGE ends it as skipped (status 77, which their CTest entries name).
fail() {
  echo "FAILED: $*"
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}
