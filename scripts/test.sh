#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# VTL_JOBS caps the parallel jobs (default: the processor count).
# Options: --sanitize (AddressSanitizer + UndefinedBehaviorSanitizer), --tsan (ThreadSanitizer: only
# the test programs labelled "threads"), --xwindow (only the test programs on an X server of their
# own, labelled "xwindow", in the plain build), --werror; --windows (with or without --werror)
# instead cross-builds the Windows layer and its tests into build/windows and runs them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
  if [ "$arg" = --windows ]; then
    ./scripts/deps.sh --windows
    exec ./scripts/test-windows.sh "$@"
  fi
done
./scripts/deps.sh
selection=()
build_options=()
for arg in "$@"; do
  case "$arg" in
    --tsan) selection=(-L '^threads$') build_options+=(--label threads "$arg") ;;
    --xwindow) selection=(-L '^xwindow$') build_options+=(--label xwindow) ;;
    *) build_options+=("$arg") ;;
  esac
done
# The tests on an X server of their own (label xwindow) run in the plain build only: under the
# sanitizers the X keyboard library and Mesa's renderer abort or stall before a test starts.
for arg in "$@"; do
  case "$arg" in --sanitize | --tsan) selection+=(-LE '^xwindow$') ;; esac
done
build=$(./scripts/build.sh "${build_options[@]}" | tail -n 1)

# Window tests run without a display.
export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
ctest --test-dir "$build" --output-on-failure --parallel "${VTL_JOBS:-$(nproc)}" --timeout 300 "${selection[@]}"
