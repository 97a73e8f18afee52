#!/bin/sh
# Test launcher: runs the command inside a D-Bus session of its own with a fresh, unlocked
# gnome-keyring Secret Service (throwaway password and keyring folder), then stops both.
set -eu
if [ "${VTL_SECRET_SESSION:-}" != 1 ]; then
  exec env VTL_SECRET_SESSION=1 dbus-run-session -- "$0" "$@"
fi
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
printf '%s' throwaway | HOME="$keyrings" gnome-keyring-daemon --unlock --components=secrets >/dev/null
daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ { print $2 }')
status=0
"$@" || status=$?
if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
exit "$status"
