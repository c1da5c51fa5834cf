#!/usr/bin/env bash
# The zip for a line PC: made by cpack, unpacked into an empty folder, its files
# checked (one stripped copy of each library, the programs' kinds and manifests, no
# import newer than the floor), and each program's runner started there on its
# example against the simulator, with nothing of the build on the library search
# path, in a Wine prefix of this test's own.
#   PackageTest.sh BUILD_DIR CPACK WINE_RUN SOURCE_DIR
set -uo pipefail
build=$1
cpack=$2
wine_run=$3
source=$4
. "$(dirname "$0")/PackageSupport.sh"
begin_test test_windows_package

if ! (cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > cpack.log 2>&1); then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
fi
zip=$(ls "$work"/out/*.zip)
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
root="$work/unpacked/Orvanta"
for file in tessaly.exe tessaly-run.exe corvane.exe corvane-run.exe orvanta-sim.exe \
  orvanta-control.dll qt.conf README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
  libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll \
  plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
  plugins/imageformats/qico.dll translations/qtbase_zh_CN.qm \
  examples/example.vzt examples/data.bin examples/partition.mbn examples/demo.vzp examples/demo.bin \
  simulator/Brenlow.dll; do
  [ -f "$root/$file" ] || fail "the zip lacks Orvanta/$file"
done
# One folder, one copy of each library.
[ "$(ls "$work/unpacked")" = Orvanta ] || fail "the zip holds more than Orvanta/: $(ls "$work/unpacked")"
copies=$(find "$root" -type f -iname '*.dll' -printf '%f\n' | sort | uniq -d)
[ -z "$copies" ] || fail "the zip holds more than one copy of: $copies"
# Nothing of the test build goes to a line PC.
if unzip -l "$zip" | grep -qiE 'Qt6Test|qoffscreen|test_|\.debug$'; then
  fail "the zip holds test files: $(unzip -l "$zip" | grep -iE 'Qt6Test|qoffscreen|test_|\.debug$')"
fi
check_shipped_files "$root" "$source/packaging/windows/import-versions.txt"

export ORVANTA_WINEPREFIX="$prefix"
"$wine_run" --new-prefix || fail "no Wine prefix of the test's own"
run_examples "$root" "$work"

end_test
