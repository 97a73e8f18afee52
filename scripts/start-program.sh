#!/usr/bin/env bash
# start-program.sh PROGRAM [ARGUMENTS]: starts the built program and ends with its exit code.
# With a deployment of its own (VANTELLO_DEPLOYMENT names a file, or the deployment.ini beside
# the program names an API host) the program uses that server and the computer's drives.
# Otherwise it starts the demo update server on 127.0.0.1 (tests/fakeserver, demo mode; its
# keys, certificates, packages and drive folder are kept in the user's data folder) and points the
# program at it through the deployment file the demo writes there; the demo's only drive is that
# folder. While a demo started so runs (a program started by this script runs), a second start or a
# link goes to the program at once with that demo's deployment: the running program takes the link,
# and no file the running demo uses is made again.
# Without a session bus the program gets one of its own, which ends, with what was started on it,
# when the program ends. SIGTERM, SIGHUP or SIGINT to this script end the program too.
# start-program.sh --demo-running: whether such a demo runs (exit code 0), nothing else.
set -euo pipefail
data="${XDG_DATA_HOME:-$HOME/.local/share}/Vantello/demo"
# The running demo holds its lock for as long as it serves.
demo_running() {
  [ -f "$data/deployment.ini" ] && ! flock --nonblock "$data/demo.lock" true 2>/dev/null
}
if [ "${1:-}" = --demo-running ]; then demo_running; exit; fi
program=$(realpath "${1:?usage: start-program.sh PROGRAM [ARGUMENTS]}")
shift
root=$(cd "$(dirname "$0")/.." && pwd)

bus_folder=
bus_pid=
program_pid=
from_server=

# Ends every process that runs on the private bus (services started for the program on it:
# gnome-keyring-daemon, the accessibility bus), then the bus itself.
end_bus() {
  [ -n "$bus_folder" ] || return 0
  unset DBUS_SESSION_BUS_ADDRESS
  local address="DBUS_SESSION_BUS_ADDRESS=unix:path=$bus_folder/bus" environ pid users=()
  for environ in $(grep -lzFx -- "$address" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$$" ] && [ "$pid" != "$bus_pid" ] && users+=("$pid")
  done
  [ "${#users[@]}" -eq 0 ] || kill -TERM "${users[@]}" 2>/dev/null || true
  [ -z "$bus_pid" ] || kill -TERM "$bus_pid" 2>/dev/null || true
  rm -rf "$bus_folder"
  bus_folder=
}

# A session bus for the program when it has none: one of its own in a private folder.
start_bus() {
  [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 0
  command -v dbus-daemon >/dev/null || return 0
  bus_folder=$(mktemp -d "${TMPDIR:-/tmp}/vantello-bus.XXXXXX")
  bus_pid=$(dbus-daemon --session --address="unix:path=$bus_folder/bus" --fork --print-pid --nopidfile) ||
    { rm -rf "$bus_folder"; bus_folder=; bus_pid=; return 0; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus_folder/bus"
}

# A signal to this script ends the program; the exit trap then ends the bus.
on_signal() {
  trap - TERM HUP INT
  [ -z "$program_pid" ] || kill -TERM "$program_pid" 2>/dev/null || true
  [ -z "$program_pid" ] || wait "$program_pid" 2>/dev/null || true
  exit "$1"
}
trap 'end_bus' EXIT
trap 'on_signal 143' TERM
trap 'on_signal 129' HUP
trap 'on_signal 130' INT

# Runs the program with the terminal's input (a background job would get none) and waits for it;
# the demo server's pipe is not passed on. Ends this script with the program's exit code.
run_program() {
  start_bus
  if [ -n "$from_server" ]; then
    "$program" "$@" <&0 {from_server}<&- &
  else
    "$program" "$@" <&0 &
  fi
  program_pid=$!
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  exit "$status"
}

shipped="$(dirname "$program")/deployment.ini"
if [ -n "${VANTELLO_DEPLOYMENT:-}" ] || grep -Eq '^\s*hostCommon\s*=\s*\S' "$shipped" 2>/dev/null; then
  run_program "$@"
fi

# The demo's folder holds the deployment file: the program takes it only when it is the user's alone.
(umask 077 && mkdir -p "$data")
if demo_running; then
  echo "The demo server is running: its program is handed the start" >&2
  export VANTELLO_DEPLOYMENT="$data/deployment.ini"
  run_program "$@"
fi
echo "No update server of its own: starting the demo server (data in $data)" >&2
# The server runs until its standard input closes: this script holds the pipe's other end while the
# program runs (bash closes a coprocess's pipes in the programs it starts), so the server ends with
# the program, or with this script when it is killed.
coproc demo { exec python3 "$root/tests/fakeserver/server.py" --demo "$data"; }
from_server=${demo[0]}
ready=
read -r -t 300 ready <&"$from_server" || true
case "$ready" in
  READY*) ;;
  BUSY*)
    # Another start's demo got there first: use it.
    echo "The demo server is running: its program is handed the start" >&2
    from_server= ;;
  *) echo "the demo server did not start" >&2; exit 1 ;;
esac
export VANTELLO_DEPLOYMENT="$data/deployment.ini"
run_program "$@"
