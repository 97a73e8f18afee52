#!/usr/bin/env bash
# The Windows part of scripts/test.sh (called as test.sh --windows [--werror]): cross-builds the
# Windows layer and its GoogleTest programs with MinGW-w64 into build/windows, makes the private
# Wine prefix there once and runs the tests under Wine through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
for arg in "$@"; do
  case "$arg" in
    --windows) ;;
    --werror) werror=ON ;;
    *) echo "test.sh --windows takes only --werror, not $arg" >&2; exit 2 ;;
  esac
done

build=build/windows
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTL_WERROR="$werror" >/dev/null
cmake --build "$build" --parallel "${VTL_JOBS:-$(nproc)}" >&2
./scripts/wine-prefix.sh "$build"

source scripts/wine-env.sh
status=0
ctest --test-dir "$build" --output-on-failure --parallel "${VTL_JOBS:-$(nproc)}" --timeout 300 || status=$?
# The prefix's Wine server ends a few seconds after its last program.
WINEPREFIX=$PWD/$build/wine/prefix timeout 60 "$WINESERVER" -w || true
exit $status
