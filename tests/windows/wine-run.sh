#!/usr/bin/env bash
# Runs a Windows test program under Wine in the build folder's private prefix (made on first use by
# scripts/wine-prefix.sh).
#   wine-run.sh BUILD [--locale NAME] [--own-server NAME] [--netns] [--drives] -- PROGRAM [ARGS]
# --locale: a locale compiled into the build folder (it sets the ANSI code page).
# --own-server: a copy of the prefix with a Wine server of its own, ended afterwards.
# --netns: with its own server in a new network namespace that has no route (skipped where refused).
# --drives: with its own server and two more removable drives, set before that server starts (Wine
#   reads a drive's label once): H:, a folder whose label is Korean and German, and, as root, G:,
#   whose device is a FAT32 image on a loop device (VTL_FAT32_DRIVE=1 then).
# Every run gets the fake format.com as the prefix's system one, and the folder links of the
# removal tests afresh (VTL_LINK_FIXTURE).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine-env.sh"
build=$(realpath "$1"); shift
locale=C.UTF-8 own= netns= drives=
while [ "$1" != -- ]; do
  case "$1" in
    --locale) locale=$2; shift ;;
    --own-server) own=$2; shift ;;
    --netns) netns=1 ;;
    --drives) drives=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
shift
program=$1; shift

skip() { echo "VTL_TEST_SKIPPED: $*"; exit 0; }
windows_path() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }

"$here/../../scripts/wine-prefix.sh" "$build"
wine_dir=$build/wine
prefix=$wine_dir/prefix

# The fake format.com of the format tests stands in for the system's.
fake_format=$(dirname "$program")/vtl_fake_format.exe
system_format=$prefix/drive_c/windows/system32/format.com
if [ -e "$fake_format" ] && ! cmp -s "$fake_format" "$system_format"; then
  cp "$fake_format" "$system_format.$$" && mv -f "$system_format.$$" "$system_format"
fi

# A folder holding a link to a folder outside it, and a link to that folder itself.
links=$wine_dir/links-$(basename "$program" .exe)-$$
rm -rf "$links"
mkdir -p "$links/outside" "$links/tree/inside"
echo keep >"$links/outside/keep.txt"
ln -s "$links/outside" "$links/tree/inside/link"
ln -s "$links/outside" "$links/folderlink"

if [ -n "$netns" ] || [ -n "$drives" ]; then
  [ -n "$own" ] || own=$(basename "$program" .exe)
fi
if [ -n "$netns" ]; then
  unshare -n true 2>/dev/null || skip "no network namespace here (unshare -n refused)"
fi
loop=
cleanup() {
  if [ -n "$own" ]; then
    WINEPREFIX=$prefix_used timeout 30 "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$prefix_used"
  fi
  [ -n "$loop" ] && losetup -d "$loop"
  rm -rf "$links"
}
prefix_used=$prefix
if [ -n "$own" ]; then
  prefix_used=$wine_dir/own-$own
  rm -rf "$prefix_used"
  mkdir -p "$prefix_used"
  # A copy of the prefix. Wine writes a registry file that has more than one link in place, so only
  # the system folder, whose files nothing writes, is shared through hard links.
  (cd "$prefix" && tar --exclude=./drive_c/windows/system32 -cf - .) | (cd "$prefix_used" && tar -xf -)
  cp -al "$prefix/drive_c/windows/system32" "$prefix_used/drive_c/windows/system32"
fi
trap cleanup EXIT

export VTL_FAT32_DRIVE=0
if [ -n "$drives" ]; then
  mkdir -p "$prefix_used/drive-h"
  printf '%s\n' '지도 Größe' >"$prefix_used/drive-h/.windows-label"
  ln -sfn "$prefix_used/drive-h" "$prefix_used/dosdevices/h:"
  if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && [ -e /dev/loop-control ]; then
    image=$prefix_used/fat32.img
    truncate -s 64M "$image"
    mkfs.vfat -F 32 -n "VTL FAT32" -i 5A17C0DE "$image" >/dev/null
    if loop=$(losetup -f --show "$image"); then
      mkdir -p "$prefix_used/drive-g"
      ln -sfn "$prefix_used/drive-g" "$prefix_used/dosdevices/g:"
      ln -sfn "$loop" "$prefix_used/dosdevices/g::"
      VTL_FAT32_DRIVE=1
    fi
  fi
fi

export WINEPREFIX=$prefix_used WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;fmifs=n"
export LC_ALL=$locale
[ "$locale" = C.UTF-8 ] || export LOCPATH=$wine_dir/locale
export VTL_LINK_FIXTURE; VTL_LINK_FIXTURE=$(windows_path "$links")
# Whether this computer has a default route, for the connected case.
export VTL_HOST_HAS_ROUTE=0
awk '$2 == "00000000" { found = 1 } END { exit !found }' /proc/net/route 2>/dev/null && VTL_HOST_HAS_ROUTE=1
run=("$WINE" "$program" "$@")
if [ -n "$netns" ]; then run=(unshare -n "${run[@]}"); fi
set +e
"${run[@]}"
status=$?
set -e
exit $status
