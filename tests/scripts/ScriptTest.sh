# Sourced by the script tests: a scratch folder removed at exit, and failures that
# are counted and told, so every case runs before the test fails.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL [$1]: $2" >&2
  failures=$((failures + 1))
}

# Ends the test: passed when no case failed.
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1: all cases passed"
}
