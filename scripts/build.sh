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
  # The test programs the labelled tests run (a program is named as its target; one program may
  # serve several tests).
  mapfile -t targets < <(ctest --test-dir "$build" --show-only=json-v1 -L "^$label\$" | python3 -c '
import json, os, sys
build = os.path.abspath(sys.argv[1])
programs = set()
for test in json.load(sys.stdin)["tests"]:
    program = next((part for part in test.get("command", []) if part.startswith(build + "/")), None)
    if program: programs.add(os.path.basename(program))
print("\n".join(sorted(programs)))' "$build")
  [ ${#targets[@]} -gt 0 ] || { echo "no test program has the label $label" >&2; exit 1; }
  targets=(--target "${targets[@]}")
fi
cmake --build "$build" --parallel "${VTL_JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
