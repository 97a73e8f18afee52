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
# The daemon may take a moment to own its bus name; wait for it (up to 10 s).
daemon=
for _ in $(seq 1 100); do
  daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    awk '/uint32/ { print $2 }')
  [ -n "$daemon" ] && break
  sleep 0.1
done
status=0
"$@" || status=$?
if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
exit "$status"
