#!/usr/bin/env bash
# Configures and builds the project. Options: --sanitize (ASan+UBSan), --werror.
# Prints the build folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON ;;
    --werror) werror=ON ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

build=build/default
[ "$sanitize" = ON ] && build=build/sanitize
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# ccache with paths taken relative to the source root, so a clone in another folder reuses the cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVTL_SANITIZE="$sanitize" -DVTL_WERROR="$werror" >/dev/null
cmake --build "$build" --parallel "$(nproc)" >&2
echo "$build"
