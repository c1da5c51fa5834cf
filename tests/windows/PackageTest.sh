#!/usr/bin/env bash
# The zip for a line PC: made by cpack, unpacked into an empty folder, and each
# program's runner started there on its example against the simulator beside it,
# with nothing of the build on the library search path. Corvane's stand-in control is
# registered from the zip into a Wine prefix of this test's own and removed after.
#   PackageTest.sh BUILD_DIR CPACK WINE_RUN
set -uo pipefail
build=$1
cpack=$2
wine_run=$3
work=$(mktemp -d)
prefix="$work/prefix"
trap 'ORVANTA_WINEPREFIX="$prefix" "$wine_run" --end; rm -rf "$work"' EXIT
failed=0
fail() { echo "test_windows_package: $*" >&2; failed=1; }

if ! (cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > cpack.log 2>&1); then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
fi
zip=$(ls "$work"/out/*.zip)
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
root="$work/unpacked/Tessaly"
for file in tessaly.exe tessaly-run.exe qt.conf README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
  Qt6Network.dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll \
  plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
  plugins/imageformats/qico.dll translations/qtbase_zh_CN.qm \
  examples/example.vzt examples/data.bin examples/partition.mbn \
  simulator/Brenlow.dll simulator/orvanta-sim.exe simulator/Qt6Core.dll simulator/Qt6Network.dll; do
  [ -f "$root/$file" ] || fail "the zip lacks $file"
done
# Nothing of the test build goes to a line PC.
if unzip -l "$zip" | grep -qiE 'Qt6Test|qoffscreen|test_'; then
  fail "the zip holds test files: $(unzip -l "$zip" | grep -iE 'Qt6Test|qoffscreen|test_')"
fi

(cd "$root" && ORVANTA_WINEPATH= "$wine_run" tessaly-run.exe 'examples\example.vzt') \
  > "$work/run.out" 2> "$work/run.err"
code=$?
[ "$code" -eq 0 ] || fail "tessaly-run.exe ended with $code: $(cat "$work/run.out" "$work/run.err")"
expected_first="启动服务器...
启动服务器成功
设置分区表文件...
设置分区表文件成功
设置工程参数...
设置工程参数成功
创建工程...
创建工程成功"
expected_last="结束工程任务...
工程任务结束
关闭服务器"
out=$(tr -d '\r' < "$work/run.out")
[ "$(head -n 8 <<< "$out")" = "$expected_first" ] || fail "the run began with: $(head -n 8 <<< "$out")"
[ "$(tail -n 3 <<< "$out")" = "$expected_last" ] || fail "the run ended with: $(tail -n 3 <<< "$out")"
grep -qx 'Total:24   , Pass:24   , Fail:0    ' <<< "$out" || fail "no line of 24 passed devices: $out"
[ -f "$root/TessalyCfg.ini" ] && fail "tessaly-run wrote settings, which only the dialog keeps"

corvane="$work/unpacked/Corvane"
for file in corvane.exe corvane-run.exe qt.conf README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
  libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll \
  plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
  plugins/imageformats/qico.dll translations/qtbase_zh_CN.qm examples/demo.vzp examples/demo.bin \
  simulator/orvanta-control.dll simulator/orvanta-sim.exe simulator/README.txt \
  simulator/Qt6Core.dll simulator/Qt6Network.dll simulator/libstdc++-6.dll; do
  [ -f "$corvane/$file" ] || fail "the zip lacks Corvane/$file"
done
# A port that nothing listens on, below the system's ephemeral range, from which the
# other tests take theirs.
port=$(shuf -i 30000-32000 -n 1)
while (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do port=$((port + 1)); done
export ORVANTA_WINEPREFIX="$prefix"
"$wine_run" --new-prefix || fail "no Wine prefix of the test's own"
(cd "$corvane/simulator" && ORVANTA_WINEPATH= "$wine_run" regsvr32 /s orvanta-control.dll) ||
  fail "the zip's stand-in control did not register"
(cd "$corvane" && ORVANTA_WINEPATH= "$wine_run" corvane-run.exe --server 'simulator\orvanta-sim.exe' \
  --project 'examples\demo.vzp' --port "$port" --timeout 120) > "$work/corvane.out" 2> "$work/corvane.err"
code=$?
[ "$code" -eq 0 ] ||
  fail "corvane-run.exe ended with $code: $(cat "$work/corvane.out" "$work/corvane.err")"
for site in Site01 Site02; do
  tr -d '\r' < "$work/corvane.out" | grep -qx "$site job result: 0x00000000" ||
    fail "no job result of 0 for $site: $(cat "$work/corvane.out")"
done
(cd "$corvane/simulator" && ORVANTA_WINEPATH= "$wine_run" regsvr32 /u /s orvanta-control.dll) ||
  fail "the zip's stand-in control was not removed"

[ "$failed" -eq 0 ] && echo "test_windows_package: passed"
exit "$failed"
