#!/usr/bin/env bash
# scripts/run with a stand-in for cmake: the first start configures and builds,
# later starts only build; each start writes no settings file over the operator's;
# a runner is built with what it runs and gets the arguments.
#   RunTest.sh <checkout>
set -uo pipefail
top=$1
. "$(dirname "$0")/ScriptTest.sh"

checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$work/bin"
cp "$top/scripts/run" "$top/scripts/build-env" "$checkout/scripts/"
printf '#!/bin/bash\nexit 0\n' > "$checkout/scripts/bootstrap"
cat > "$work/bin/cmake" <<'STUB'
#!/bin/bash
# Records each call; configuring leaves a cache, building leaves the programs.
echo "cmake $*" >> "$FAKE_LOG"
if [ "$1" = "--build" ]; then
  mkdir -p "$2/bin"
  for p in tessaly corvane tessaly-run corvane-run; do
    printf '#!/bin/bash\necho started %s "$@"\n' "$p" > "$2/bin/$p"
  done
  chmod +x "$2/bin/"*
else
  while [ $# -gt 0 ]; do
    [ "$1" = "-B" ] && mkdir -p "$2" && touch "$2/CMakeCache.txt"
    shift
  done
fi
STUB
chmod +x "$work/bin/cmake" "$checkout/scripts/"*

# name | program and arguments | configure calls | build calls | targets | stdout ends with
cases=(
  "first start|tessaly|1|1|tessaly brenlow_sim|started tessaly"
  "second start|tessaly|0|1|tessaly brenlow_sim|started tessaly"
  "other program|corvane|0|1|corvane orvanta-sim|started corvane"
  "Tessaly's runner|tessaly-run task.vzt --save-report|0|1|tessaly-run example_task|started tessaly-run task.vzt --save-report"
  "Corvane's runner|corvane-run --demo|0|1|corvane-run orvanta-sim|started corvane-run --demo"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name program configures builds targets last <<< "$entry"
  log="$work/log"
  : > "$log"
  # shellcheck disable=SC2086 # the program's arguments
  PATH="$work/bin:$PATH" FAKE_LOG="$log" "$BASH" "$checkout/scripts/run" $program \
    > "$work/out" 2> "$work/err" || fail "$name" "failed: $(cat "$work/err")"
  got=$(grep -c -v -- '--build' "$log")
  [ "$got" -eq "$configures" ] || fail "$name" "configured $got times: $(cat "$log")"
  got=$(grep -c -- '--build' "$log")
  [ "$got" -eq "$builds" ] || fail "$name" "built $got times: $(cat "$log")"
  grep -q -- "--target $targets\$" "$log" || fail "$name" "built other targets: $(cat "$log")"
  [ "$(tail -n 1 "$work/out")" = "$last" ] || fail "$name" "said: $(cat "$work/out")"
done

settings="$checkout/build/release/bin/TessalyCfg.ini"
grep -q "^ServerPath=$checkout/build/release/server$" "$settings" ||
  fail "settings" "the first start's settings file does not name the simulator"
echo "ServerPath=/operators/own" > "$settings"
PATH="$work/bin:$PATH" FAKE_LOG="$work/log" "$BASH" "$checkout/scripts/run" tessaly > /dev/null
[ "$(cat "$settings")" = "ServerPath=/operators/own" ] ||
  fail "settings" "an existing settings file was replaced"

finish run
