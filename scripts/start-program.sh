#!/usr/bin/env bash
# start-program.sh PROGRAM [ARGUMENTS]: starts the built program and ends with its exit code.
# With a deployment of its own (VANTELLO_DEPLOYMENT names a file, or the deployment.ini beside
# the program names an API host) the program uses that server and the computer's drives.
# Otherwise it starts the demo update server on 127.0.0.1 (tests/fakeserver, demo mode; its
# keys, packages and drive folder are kept in the user's data folder) and points the program at
# it through the deployment file the demo writes there; the demo's only drive is that folder.
set -euo pipefail
program=$(realpath "${1:?usage: start-program.sh PROGRAM [ARGUMENTS]}")
shift
root=$(cd "$(dirname "$0")/.." && pwd)

shipped="$(dirname "$program")/deployment.ini"
if [ -n "${VANTELLO_DEPLOYMENT:-}" ] || grep -Eq '^\s*hostCommon\s*=\s*\S' "$shipped" 2>/dev/null; then
  exec "$program" "$@"
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/Vantello/demo"
mkdir -p "$data"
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
  *) echo "the demo server did not start" >&2; exit 1 ;;
esac
export VANTELLO_DEPLOYMENT="$data/deployment.ini"
status=0
"$program" "$@" {from_server}<&- || status=$?
exit "$status"
