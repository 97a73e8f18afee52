#!/bin/sh
# Test launcher: with-secret-standin.sh silent|refusing COMMAND...: runs the command on a D-Bus
# session bus of its own (a dbus-daemon started here) where a Secret Service stand-in
# (secret_service_standin.py) never answers or refuses every call. The command finds the file of
# the stand-in's calls in VTL_STANDIN_CALLS. Both are stopped afterwards.
set -eu
mode=$1
shift
work=$(mktemp -d)
daemon=
standin=
cleanup() {
  if [ -n "$standin" ]; then kill "$standin" 2>/dev/null || true; fi
  if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 3>"$work/address" 2>/dev/null &
daemon=$!
for _ in $(seq 1 100); do [ -s "$work/address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS
export VTL_STANDIN_CALLS="$work/calls"
: >"$VTL_STANDIN_CALLS"
/usr/bin/python3 "$(dirname "$0")/secret_service_standin.py" "$mode" "$VTL_STANDIN_CALLS" >"$work/ready" &
standin=$!
for _ in $(seq 1 100); do grep -q READY "$work/ready" 2>/dev/null && break; sleep 0.1; done
grep -q READY "$work/ready" || { echo "the Secret Service stand-in did not start" >&2; exit 1; }
status=0
"$@" || status=$?
exit "$status"
