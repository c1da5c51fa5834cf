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

# Stand-ins in folder $1 for the tools that installing goes through: id answers
# $FAKE_UID; apt-get and sudo note their call in $FAKE_LOG, and sudo runs the command.
fake_install_tools() {
  cat > "$1/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
  cat > "$1/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >> "$FAKE_LOG"
STUB
  cat > "$1/sudo" <<'STUB'
#!/bin/bash
echo "sudo" >> "$FAKE_LOG"
"$@"
STUB
}
