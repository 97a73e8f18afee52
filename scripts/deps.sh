#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing; with --windows, those
# of the Windows layer's cross build and its tests.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format ccache
  qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qttools5-dev-tools
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2
  # The system folder dialog of the download-folder fields (Qt.labs.platform's FolderDialog).
  qml-module-qt-labs-platform
  libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev zlib1g-dev libminizip-dev
  qtkeychain-qt5-dev libgtest-dev libgmock-dev
  python3 openssl zip unzip
  # Drives: device identification, the erase helper's tools, the exFAT mount without a kernel
  # driver, and pkexec for running the helper with administrator rights.
  libblkid-dev fdisk dosfstools exfatprogs exfat-fuse pkexec
  # dbus-x11 gives gnome-keyring a session bus (dbus-launch) without pulling in systemd.
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-1-0
  # The tests' Secret Service stand-in (D-Bus in Python) and the desktop-entry test (GLib's reader).
  python3-dbus python3-gi
  # The run command's window test: Xlib finds, grabs and closes the window on Xvfb.
  libx11-dev
  # The tests' slow drive: a FUSE pass-through in Python (tests/support/slow_drive.py).
  python3-fusepy
  # The screens' fonts: the program ships none; fontconfig picks these families for them
  # (core/fonts): Latin, Korean, Japanese and Arabic.
  libfontconfig-dev fonts-noto-core fonts-noto-cjk fonts-dejavu-core
)
# --windows: the Windows layer's cross compiler (POSIX threads), GoogleTest's sources, Wine to run
# its tests, the locale sources of their Korean locale, and util-linux (unshare, losetup).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine64 locales util-linux dosfstools)
[ "${1:-}" = --windows ] && PACKAGES=(cmake ninja-build ccache "${WINDOWS_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
