#!/usr/bin/env bash
# Configures and builds one configuration. Usage: scripts/build.sh [release|debug|asan|tsan] [targets...]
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
  cmake -S "$root" -B "$root/$dir" -G Ninja "${args[@]}" >/dev/null
fi
jobs="${GLURB_JOBS:-$(nproc)}"
cmake --build "$root/$dir" -j "$jobs" ${1:+--target "$@"}
echo "$root/$dir"
