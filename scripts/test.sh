#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh             release build, all tests
#   scripts/test.sh --sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer (the
#                               unit tests of a binary run together, in a few shards)
#   scripts/test.sh --tsan      the tests labelled "threads" under ThreadSanitizer
# Extra arguments after the option go to ctest (for example -R Dynamic).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind=release
ctest_args=()
case "${1:-}" in
  --sanitize) kind=asan; shift ;;
  --tsan) kind=tsan; ctest_args+=(-L threads); shift ;;
esac
"$root/scripts/setup.sh"
# build.sh shows its progress and errors on standard error and names the build folder last.
dir="$("$root/scripts/build.sh" "$kind" | tail -n 1)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$dir"
ctest --output-on-failure -j "${GLURB_JOBS:-$(nproc)}" "${ctest_args[@]}" "$@"
