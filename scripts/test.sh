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
targets=()
if [ "$kind" = tsan ]; then
  # Only what the "threads" tests run: the test_<layer>_threads programs and the hostile-transport
  # program. They read the asset tree at the checkout's root that the other builds write; it is
  # written here only when there is none.
  for d in "$root"/tests/*/threads; do targets+=("test_$(basename "$(dirname "$d")")_threads"); done
  targets+=(net_hostile)
  [ -d "$root/assets" ] && [ -d "$root/pebblemint" ] || targets+=(content)
fi
# build.sh shows its progress and errors on standard error and names the build folder last.
dir="$("$root/scripts/build.sh" "$kind" "${targets[@]}" | tail -n 1)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A data race fails its test: the report is printed and the process exits non-zero.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp}"
cd "$dir"
ctest --output-on-failure -j "${GLURB_JOBS:-$(nproc)}" "${ctest_args[@]}" "$@"
