#!/usr/bin/env bash
# Configures and builds one configuration. Usage: scripts/build.sh [release|debug|asan|tsan] [targets...]
# The configuration's and the build's progress (a line per step) and errors go to standard error;
# the last line on standard output is the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-release}"; shift || true
case "$kind" in
  release) dir=build;       args=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   dir=build-debug; args=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    dir=build-asan;  args=(-DCMAKE_BUILD_TYPE=Debug -DGLURB_SANITIZE=ON -DGLURB_BENCH=OFF) ;;
  tsan)    dir=build-tsan;  args=(-DCMAKE_BUILD_TYPE=Debug -DGLURB_TSAN=ON -DGLURB_BENCH=OFF) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
if [ ! -f "$root/$dir/build.ninja" ]; then
  echo "Configuring $dir ($kind)" >&2
  cmake -S "$root" -B "$root/$dir" -G Ninja "${args[@]}" >&2
fi
jobs="${GLURB_JOBS:-$(nproc)}"
echo "Building $dir with $jobs jobs" >&2
if ! cmake --build "$root/$dir" -j "$jobs" ${1:+--target "$@"} >&2; then
  echo "build of $dir failed (the errors are above)" >&2
  exit 1
fi
echo "$root/$dir"
