#!/usr/bin/env bash
# The Windows part of scripts/test.sh (called as test.sh --windows [--werror]): cross-builds the
# Windows layer and its GoogleTest programs with MinGW-w64 into build/windows, makes the private
# Wine prefix there once and runs the tests under Wine through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
build_options=(--windows)
for arg in "$@"; do
  case "$arg" in
    --windows) ;;
    --werror) build_options+=(--werror) ;;
    *) echo "test.sh --windows takes only --werror, not $arg" >&2; exit 2 ;;
  esac
done
build=$(./scripts/build.sh "${build_options[@]}" | tail -n 1)
./scripts/wine-prefix.sh "$build"

source scripts/wine-env.sh
status=0
ctest --test-dir "$build" --output-on-failure --parallel "${VTL_JOBS:-$(nproc)}" --timeout 300 || status=$?
# The prefix's Wine server ends a few seconds after its last program.
WINEPREFIX=$PWD/$build/wine/prefix timeout 60 "$WINESERVER" -w || true
exit $status
