#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantello (see scripts/start-program.sh for the
# update server it uses). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=$(./scripts/build.sh | tail -n 1)
exec ./scripts/start-program.sh "$build/src/program/vantello" "$@"
