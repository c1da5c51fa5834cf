#!/usr/bin/env bash
# scripts/package against stand-ins for cmake, cpack, id, sudo and apt-get: it builds
# in build/package, makes the package there and installs it as root, with sudo, or
# says how without either.
#   PackageTest.sh <checkout>
set -uo pipefail
top=$1
. "$(dirname "$0")/ScriptTest.sh"

checkout="$work/checkout"
bin="$work/bin"
mkdir -p "$checkout/scripts" "$bin"
cp "$top/scripts/package" "$top/scripts/build-env" "$top/scripts/as-root" "$checkout/scripts/"
printf '#!/bin/bash\necho "bootstrap" >> "$FAKE_LOG"\n' > "$checkout/scripts/bootstrap"
cat > "$bin/cmake" <<'STUB'
#!/bin/bash
echo "cmake $*" >> "$FAKE_LOG"
while [ $# -gt 0 ]; do
  [ "$1" = "-B" ] && mkdir -p "$2"
  shift
done
STUB
cat > "$bin/cpack" <<'STUB'
#!/bin/bash
echo "cpack $* in ${PWD##*/}" >> "$FAKE_LOG"
touch orvanta-tools_1.6.0_amd64.deb
STUB
fake_install_tools "$bin"
for tool in dirname rm mkdir touch; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
chmod +x "$bin"/* "$checkout/scripts/"*
nosudo="$work/nosudo"
mkdir -p "$nosudo"
for tool in cmake cpack id apt-get dirname rm mkdir touch; do ln -s "$bin/$tool" "$nosudo/$tool"; done

build="$checkout/build/package"
deb="$build/orvanta-tools_1.6.0_amd64.deb"
made="bootstrap;cmake -S $checkout -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF;cmake --build $build;cpack -G DEB in package"
# name | option | uid | PATH | exit code | stderr | commands run
cases=(
  "package only|||$nosudo|0||$made"
  "install as root|--install|0|$nosudo|0||$made;apt-get install -y -q $deb"
  "install with sudo|--install|1000|$bin|0||$made;sudo;apt-get install -y -q $deb"
  "install without sudo|--install|1000|$nosudo|1|package: installing needs root. Install it as root with: apt-get install -y $deb|$made"
  "unknown option|--instal|0|$nosudo|2|usage: scripts/package [--install]|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name option uid path code err ran <<< "$entry"
  log="$work/log"
  : > "$log"
  PATH="$path" FAKE_UID="$uid" FAKE_LOG="$log" \
    "$BASH" "$checkout/scripts/package" $option > "$work/out" 2> "$work/err"
  got=$?
  [ "$got" -eq "$code" ] || fail "$name" "exit code $got, expected $code: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$err" ] || fail "$name" "said on stderr: $(cat "$work/err")"
  [ "$(paste -sd ';' "$log")" = "$ran" ] || fail "$name" "ran: $(paste -sd ';' "$log")"
  if [ "$code" -ne 2 ]; then
    [ "$(cat "$work/out")" = "The package is $deb." ] || fail "$name" "said: $(cat "$work/out")"
  fi
done

finish package
