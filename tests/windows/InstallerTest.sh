#!/usr/bin/env bash
# The installer: made from the package's files as `cmake --install` stages them,
# installed silently into a Wine prefix of this test's own, for the user, with no
# administrator rights; its files checked, both window programs started from the
# installed folder, the runners run on the examples there, and the installer removed
# silently again, which leaves nothing but what the programs wrote.
#   InstallerTest.sh BUILD_DIR CMAKE WINE_RUN SOURCE_DIR VERSION
set -uo pipefail
build=$1
cmake=$2
wine_run=$3
source=$4
version=$5
. "$(dirname "$0")/PackageSupport.sh"
begin_test test_windows_installer

if ! "$cmake" --install "$build" --prefix "$work/stage" > "$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  fail "the package's files were not staged"
  exit 1
fi
msi="$work/orvanta-$version-win32.msi"
if ! "$source/packaging/windows/make-installer" "$work/stage/Orvanta" "$build/tessaly/app" "$version" \
  "$msi" > "$work/msi.log" 2>&1; then
  cat "$work/msi.log" >&2
  fail "the installer was not made"
  exit 1
fi

export ORVANTA_WINEPREFIX="$prefix"
"$wine_run" --new-prefix || fail "no Wine prefix of the test's own"
ORVANTA_WINEPATH='' "$wine_run" msiexec /i "Z:$msi" /qn || fail "the silent install failed"
users="$prefix/drive_c/users"
installed=$(find "$users" -maxdepth 5 -path '*/AppData/Local/Programs/Orvanta' -type d | head -n 1)
if [ -z "$installed" ]; then
  fail "nothing was installed into the user's Programs folder"
  exit 1
fi
# Exactly the staged files, in the same places.
diff <(cd "$work/stage/Orvanta" && find . -type f | sort) <(cd "$installed" && find . -type f | sort) ||
  fail "the installed files differ from the package's"
for program in Tessaly Corvane; do
  [ -n "$(find "$users" -path "*/Start Menu/Programs/Orvanta/$program.lnk")" ] ||
    fail "no Start-menu entry for $program"
done
ORVANTA_WINEPATH='' "$wine_run" uninstaller --list > "$work/programs.txt" 2>&1
grep -q "Orvanta tools" "$work/programs.txt" ||
  fail "the uninstall list lacks the programs: $(cat "$work/programs.txt")"
# The stand-in control is registered by hand only.
"$wine_run" reg query 'HKCR\CLSID' /s /f orvanta-control.dll > "$work/registered.txt" 2>&1 &&
  fail "the installer registered the stand-in control: $(cat "$work/registered.txt")"

# The window programs start from their place: their libraries and plugins are found.
for program in tessaly corvane; do
  (cd "$installed" && ORVANTA_WINEPATH='' "$wine_run" "$program.exe" --version) > "$work/$program.out" 2>&1
  tr -d '\r' < "$work/$program.out" | grep -qx "$program $version" ||
    fail "$program.exe did not start from its installed folder: $(cat "$work/$program.out")"
done
before=$(cd "$installed" && find . -type f | sort)
run_examples "$installed" "$work"
# What the runs made stays, as the settings do.
made=$(comm -13 <(echo "$before") <(cd "$installed" && find . -type f | sort))

ORVANTA_WINEPATH='' "$wine_run" msiexec /x "Z:$msi" /qn || fail "the silent removal failed"
left=$( (cd "$installed" 2> /dev/null && find . -type f | sort))
[ "$left" = "$made" ] || fail "the removal left: $(comm -13 <(echo "$made") <(echo "$left"))"
[ -z "$(find "$users" -path '*/Start Menu/Programs/Orvanta*')" ] || fail "the Start-menu entries stayed"
ORVANTA_WINEPATH='' "$wine_run" uninstaller --list > "$work/programs.txt" 2>&1
grep -q "Orvanta tools" "$work/programs.txt" && fail "the uninstall list still holds the programs"

end_test
