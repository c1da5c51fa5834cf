# shellcheck shell=bash
# Sourced by the package tests (with $wine_run set): their folder and Wine prefix,
# checks of the shipped files and the examples' runs, each failure reported by fail().

# begin_test NAME: a folder of the test's own, $work, with its Wine prefix, $prefix,
# both removed when the test ends; fail() reports as NAME and marks the test failed.
begin_test() {
  test_name=$1
  work=$(mktemp -d)
  prefix="$work/prefix"
  trap 'ORVANTA_WINEPREFIX="$prefix" "$wine_run" --end; rm -rf "$work"' EXIT
  failed=0
}
fail() {
  echo "$test_name: $*" >&2
  failed=1
}
# end_test: the test's exit.
end_test() {
  [ "$failed" -eq 0 ] && echo "$test_name: passed"
  exit "$failed"
}

# check_shipped_files FOLDER VERSIONS: every program and library below FOLDER is
# stripped; the window programs are Windows GUI programs, the others console
# programs; every program carries the manifest; no file imports a library that
# VERSIONS (packaging/windows/import-versions.txt) does not know, or a function newer
# than the floor given there.
check_shipped_files() {
  local folder=$1 versions=$2 file name subsystem imports problem
  imports=$(mktemp)
  while IFS= read -r -d '' file; do
    name=${file#"$folder/"}
    if i686-w64-mingw32-objdump -h "$file" | grep -q ' \.debug_'; then
      fail "$name keeps its debugging sections"
    fi
    case "$name" in
      *.exe)
        subsystem=$(i686-w64-mingw32-objdump -p "$file" | awk '/^Subsystem/ {print $2 + 0}')
        case "$name" in
          tessaly.exe | corvane.exe) [ "$subsystem" = 2 ] || fail "$name is no window program: $subsystem" ;;
          *) [ "$subsystem" = 3 ] || fail "$name is no console program: $subsystem" ;;
        esac
        wrestool -l --type=24 "$file" | grep -q 'name=1 ' || fail "$name has no manifest"
        ;;
    esac
    i686-w64-mingw32-objdump -p "$file" |
      awk -v file="$name" '/DLL Name:/ {dll = tolower($3); next}
        /^$/ {dll = ""}
        dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+/ {print file, dll, $3}' >> "$imports"
  done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  [ -s "$imports" ] || fail "no imports read from the programs below $folder"
  while IFS= read -r problem; do
    fail "$problem"
  done < <(awk -v versions="$versions" '
      function newer(a, b,   x, y, i, n) {
        n = split(a, x, "."); split(b, y, ".")
        for (i = 1; i <= n || i in y; i++) if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
        return 0
      }
      BEGIN {
        while ((getline line < versions) > 0) {
          if (line ~ /^#/ || line == "") continue
          split(line, f, " ")
          if (f[1] == "floor") floor = f[2]
          else since[tolower(f[1])] = f[2]
        }
      }
      {
        if (!($2 in since)) { print $1 " imports " $2 ", which the table of versions lacks"; next }
        version = since[$2]
        key = tolower($2 "!" $3)
        if (key in since && newer(since[key], version)) version = since[key]
        if (newer(version, floor)) print $1 " imports " $2 "!" $3 " of Windows " version ", newer than the floor " floor
      }' "$imports")
  rm -f "$imports"
}

# run_examples FOLDER OUTPUT_FOLDER: in FOLDER as the README says, with nothing of the
# build on the search path, tessaly-run.exe on the example task against the simulated
# server, and corvane-run.exe on the demo project against the simulated server
# program through the stand-in control, registered for the run (in the Wine prefix
# that ORVANTA_WINEPREFIX names) and removed after it.
run_examples() {
  local folder=$1 out=$2 code port site
  (cd "$folder" && ORVANTA_WINEPATH='' "$wine_run" tessaly-run.exe 'examples\example.vzt') \
    > "$out/run.out" 2> "$out/run.err"
  code=$?
  [ "$code" -eq 0 ] || fail "tessaly-run.exe ended with $code: $(cat "$out/run.out" "$out/run.err")"
  local expected_first="启动服务器...
启动服务器成功
设置分区表文件...
设置分区表文件成功
设置工程参数...
设置工程参数成功
创建工程...
创建工程成功"
  local expected_last="结束工程任务...
工程任务结束
关闭服务器"
  local lines
  lines=$(tr -d '\r' < "$out/run.out")
  [ "$(head -n 8 <<< "$lines")" = "$expected_first" ] || fail "the run began with: $(head -n 8 <<< "$lines")"
  [ "$(tail -n 3 <<< "$lines")" = "$expected_last" ] || fail "the run ended with: $(tail -n 3 <<< "$lines")"
  grep -qx 'Total:24   , Pass:24   , Fail:0    ' <<< "$lines" || fail "no line of 24 passed devices: $lines"
  [ -f "$folder/TessalyCfg.ini" ] && fail "tessaly-run wrote settings, which only the dialog keeps"

  # A port that nothing listens on, below the system's ephemeral range, from which
  # the other tests take theirs.
  port=$(shuf -i 30000-32000 -n 1)
  while (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do port=$((port + 1)); done
  (cd "$folder" && ORVANTA_WINEPATH='' "$wine_run" regsvr32 /s orvanta-control.dll) ||
    fail "the stand-in control did not register"
  (cd "$folder" && ORVANTA_WINEPATH='' "$wine_run" corvane-run.exe --server orvanta-sim.exe \
    --project 'examples\demo.vzp' --port "$port" --timeout 120) > "$out/corvane.out" 2> "$out/corvane.err"
  code=$?
  [ "$code" -eq 0 ] ||
    fail "corvane-run.exe ended with $code: $(cat "$out/corvane.out" "$out/corvane.err")"
  for site in Site01 Site02; do
    tr -d '\r' < "$out/corvane.out" | grep -qx "$site job result: 0x00000000" ||
      fail "no job result of 0 for $site: $(cat "$out/corvane.out")"
  done
  (cd "$folder" && ORVANTA_WINEPATH='' "$wine_run" regsvr32 /u /s orvanta-control.dll) ||
    fail "the stand-in control was not removed"
}
