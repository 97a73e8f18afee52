#!/usr/bin/env bash
# Makes the private Wine prefix of the Windows tests in BUILD/wine/prefix, once (and again when this
# script changes): Wine's null graphics driver, so windows exist without a display; the folder
# drives E: (removable, "floppy") and F: (fixed) and the types of G: and H:, which tests with a
# server of their own add (tests/windows/wine-run.sh --drives); the Windows 10 version for the system-copy test program (the prefix reports Windows 7);
# the URL recorder as the http and https handler; and the Korean locale of the code-page tests,
# compiled into BUILD/wine/locale. The Wine server is ended before the drive letters are set, so
# the next server starts with them. Safe to call from tests running side by side (a lock).
#   scripts/wine-prefix.sh BUILD
set -euo pipefail
build=$(realpath "${1:?usage: wine-prefix.sh BUILD}")
here=$(cd "$(dirname "$0")" && pwd)
wine_dir=$build/wine
prefix=$wine_dir/prefix
stamp=$prefix/.vtl-prefix-$(cat "$0" | sha1sum | cut -c1-12)
source "$here/wine-env.sh"

mkdir -p "$wine_dir"
exec 9>"$wine_dir/.lock"
flock 9
[ -e "$stamp" ] && exit 0

if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix timeout 30 "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$prefix"
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "Making the Wine prefix $prefix" >&2
"$WINE" wineboot --init >/dev/null 2>&1

# Windows form of a path of this computer: Z: is Wine's drive for /.
windows_path() { printf 'Z:%s' "$1" | sed 's|/|\\\\|g'; }
recorder=$(windows_path "$build/tests/windows/vtl_url_recorder.exe")
cat >"$wine_dir/settings.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]
"Graphics"="null"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]
"e:"="floppy"
"f:"="hd"
"g:"="floppy"
"h:"="floppy"

[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\windows_files_win10_test.exe]
"Version"="win10"

[HKEY_LOCAL_MACHINE\\Software\\Classes\\http\\shell\\open\\command]
@="\\"$recorder\\" \\"%1\\""

[HKEY_LOCAL_MACHINE\\Software\\Classes\\https\\shell\\open\\command]
@="\\"$recorder\\" \\"%1\\""
REG
"$WINE" regedit /S "$(windows_path "$wine_dir/settings.reg")"
timeout 60 "$WINESERVER" -w

mkdir -p "$wine_dir/drives/e" "$wine_dir/drives/f"
ln -sfn "$wine_dir/drives/e" "$prefix/dosdevices/e:"
ln -sfn "$wine_dir/drives/f" "$prefix/dosdevices/f:"

if [ ! -d "$wine_dir/locale/ko_KR.UTF-8" ]; then
  mkdir -p "$wine_dir/locale"
  localedef -i ko_KR -f UTF-8 "$wine_dir/locale/ko_KR.UTF-8"
fi
touch "$stamp"
