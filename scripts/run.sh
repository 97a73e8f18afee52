#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantello.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=$(./scripts/build.sh | tail -n 1)
exec "$build/src/program/vantello" "$@"
