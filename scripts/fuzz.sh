#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-fuzz/) and runs each for a given time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, every target in fuzz/targets/
# GLURB_FUZZ_JOBS targets run side by side (default 1). Each run starts from the seeds in
# fuzz/corpus/<target>/ and keeps what it finds in build-fuzz/corpus/<target>/; a crashing input
# is written to fuzz/crashes/<target>/ (commit it once the reader is mended: the regression run
# replays it from then on). Logs: build-fuzz/logs/<target>.log. Exit code 1 when a target failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "Installing clang and libFuzzer"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi
"$root/scripts/setup.sh"
dir="$root/build-fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  echo "Configuring build-fuzz (clang, libFuzzer, ASan+UBSan)" >&2
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLURB_FUZZ=ON -DGLURB_TESTS=OFF -DGLURB_BENCH=OFF >&2
fi
jobs="${GLURB_JOBS:-$(nproc)}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$dir" -j "$jobs" --target "${build_targets[@]}" >&2
mkdir -p "$dir/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$dir/data-home"

run_one() {
  local t="$1"
  mkdir -p "$dir/corpus/$t" "$root/fuzz/crashes/$t"
  local seeds=()
  [ -d "$root/fuzz/corpus/$t" ] && seeds+=("$root/fuzz/corpus/$t")
  local dict=()
  [ -f "$root/fuzz/dictionaries/$t.dict" ] && dict+=("-dict=$root/fuzz/dictionaries/$t.dict")
  if "$dir/fuzz/fuzz_$t" "$dir/corpus/$t" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$root/fuzz/crashes/$t/" \
      > "$dir/logs/$t.log" 2>&1; then
    echo "$t: $(grep -E '^stat::number_of_executed_units' "$dir/logs/$t.log" | awk '{print $2}') runs," \
         "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$dir/logs/$t.log" | tail -1), nothing found"
  else
    echo "$t: FAILED, see $dir/logs/$t.log and fuzz/crashes/$t/"
    return 1
  fi
}

parallel="${GLURB_FUZZ_JOBS:-1}"
status=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit "$status"
