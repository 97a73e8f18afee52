#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantello (see scripts/start-program.sh for the
# update server it uses). Arguments go to the program. While the demo started so runs, the start
# goes straight to the running program: nothing it uses is installed or built again.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/default/src/program/vantello ] && ./scripts/start-program.sh --demo-running; then
  exec ./scripts/start-program.sh build/default/src/program/vantello "$@"
fi
./scripts/deps.sh
build=$(./scripts/build.sh | tail -n 1)
exec ./scripts/start-program.sh "$build/src/program/vantello" "$@"
