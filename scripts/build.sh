#!/usr/bin/env bash
# Configures and builds the project. Options: --sanitize (ASan+UBSan, build/sanitize), --tsan
# (ThreadSanitizer, build/tsan), --windows (only the Windows layer and its tests, cross-compiled with
# MinGW-w64, build/windows), --werror, --label NAME (only the test programs with that CTest label).
# Prints the build folder on its last line. VTL_JOBS caps the parallel jobs (default: the processor count).
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
tsan=OFF
windows=
werror=OFF
label=
[ "${CI:-}" = "true" ] && werror=ON
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON ;;
    --tsan) tsan=ON ;;
    --windows) windows=1 ;;
    --werror) werror=ON ;;
    --label) label=${2:?--label needs a name}; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

build=build/default
[ "$sanitize" = ON ] && build=build/sanitize
[ "$tsan" = ON ] && build=build/tsan
platform=()
if [ -n "$windows" ]; then
  build=build/windows
  platform=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# ccache with paths taken relative to the source root, so a clone in another folder reuses the cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" "${platform[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVTL_SANITIZE="$sanitize" -DVTL_TSAN="$tsan" -DVTL_WERROR="$werror" >/dev/null
targets=()
if [ -n "$label" ]; then
  # Test programs are named as their tests.
  mapfile -t targets < <(ctest --test-dir "$build" -N -L "^$label\$" | sed -n 's/^ *Test *#[0-9]*: //p')
  [ ${#targets[@]} -gt 0 ] || { echo "no test program has the label $label" >&2; exit 1; }
  targets=(--target "${targets[@]}")
fi
cmake --build "$build" --parallel "${VTL_JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
