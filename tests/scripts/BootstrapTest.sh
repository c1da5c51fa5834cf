#!/usr/bin/env bash
# scripts/bootstrap against stand-ins for dpkg-query, dpkg, id, sudo and apt-get: what it
# says and what it runs, as root, with sudo, without either, and with nothing missing.
#   BootstrapTest.sh <checkout>
set -uo pipefail
top=$1
. "$(dirname "$0")/ScriptTest.sh"

bin="$work/bin"
mkdir -p "$bin"
ln -s "$(command -v grep)" "$bin/grep"
cat > "$bin/dpkg-query" <<'STUB'
#!/bin/bash
# The last argument is the package; it is missing when FAKE_MISSING names it.
for p in $FAKE_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
STUB
# dpkg names the foreign architectures in $FAKE_ARCHS and notes an added one.
cat > "$bin/dpkg" <<'STUB'
#!/bin/bash
case "$1" in
  --print-foreign-architectures) [ -n "$FAKE_ARCHS" ] && echo "$FAKE_ARCHS" ;;
  *) echo "dpkg $*" >> "$FAKE_LOG" ;;
esac
exit 0
STUB
fake_install_tools "$bin"
chmod +x "$bin"/*
nosudo="$work/nosudo"
mkdir -p "$nosudo"
for tool in grep dpkg-query dpkg id apt-get; do ln -s "$bin/$tool" "$nosudo/$tool"; done

# name | option | uid | PATH | foreign architectures | missing packages | exit code |
# stdout lines (;) | stderr | commands run
cases=(
  "user without sudo||1000|$nosudo|i386|fonts-arphic-uming ccache|1||bootstrap: missing packages: ccache fonts-arphic-uming. Install them as root with: apt-get install -y --no-install-recommends ccache fonts-arphic-uming|"
  "user with sudo||1000|$bin|i386|qt6-translations-l10n|0|bootstrap: installing qt6-translations-l10n||sudo;apt-get update -q;sudo;apt-get install -y -q --no-install-recommends qt6-translations-l10n"
  "root||0|$nosudo|i386|ccache|0|bootstrap: installing ccache||apt-get update -q;apt-get install -y -q --no-install-recommends ccache"
  "root, the package step's tools||0|$nosudo|i386|file dpkg-dev|0|bootstrap: installing dpkg-dev file||apt-get update -q;apt-get install -y -q --no-install-recommends dpkg-dev file"
  "nothing missing||1000|$nosudo|||0|||"
  # The Windows build: the i386 architecture is added once, before the lists are read.
  "root, no i386 yet|--windows|0|$nosudo||wine32:i386|0|bootstrap: adding the i386 architecture for Wine;bootstrap: installing wine32:i386||dpkg --add-architecture i386;apt-get update -q;apt-get install -y -q --no-install-recommends wine32:i386"
  "root, i386 there, a package missing|--windows|0|$nosudo|i386|unzip|0|bootstrap: installing unzip||apt-get update -q;apt-get install -y -q --no-install-recommends unzip"
  "root, i386 there, the installer's tool missing|--windows|0|$nosudo|i386|wixl|0|bootstrap: installing wixl||apt-get update -q;apt-get install -y -q --no-install-recommends wixl"
  "root, everything there|--windows|0|$nosudo|i386||0|||"
  "user without sudo, Windows|--windows|1000|$nosudo||unzip|1||bootstrap: missing packages: unzip. Install them as root with: dpkg --add-architecture i386; apt-get update; apt-get install -y --no-install-recommends unzip|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name option uid path archs missing code out err ran <<< "$entry"
  log="$work/log"
  : > "$log"
  PATH="$path" FAKE_UID="$uid" FAKE_ARCHS="$archs" FAKE_MISSING="$missing" FAKE_LOG="$log" \
    "$BASH" "$top/scripts/bootstrap" $option > "$work/out" 2> "$work/err"
  got=$?
  [ "$got" -eq "$code" ] || fail "$name" "exit code $got, expected $code"
  [ "$(paste -sd ';' "$work/out")" = "$out" ] || fail "$name" "said on stdout: $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name" "said on stderr: $(cat "$work/err")"
  [ "$(paste -sd ';' "$log")" = "$ran" ] || fail "$name" "ran: $(paste -sd ';' "$log")"
done

finish bootstrap
