#!/usr/bin/env bash
# Fuzzes every file the door parses (the configuration file and the drop files) and what a
# caller sends on a telnet connection (fuzz_caller_line) with libFuzzer for a bounded time
# each (as many at once as there are cores), starting from the seed corpus under
# fuzz/corpus.
# Exits non-zero when a target crashes, hangs, leaks or hits undefined behaviour.
# FUZZ_SECONDS sets the time per target (default 10; longer runs by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-10}
build=${FUZZ_BUILD:-build-fuzz}
# A build directory made with QUORVAN_FUZZ (CI's sanitizer build) is used as it is.
if [[ ! -f $build/CMakeCache.txt ]]; then
  generator=()
  if command -v ninja >/dev/null; then generator=(-G Ninja); fi
  CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DQUORVAN_FUZZ=ON \
    -DQUORVAN_TESTS=OFF -DQUORVAN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

targets=()
for src in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target per core at a time; each writes its own log, shown when it fails.
run_target() {
  local target=$1 format=${1#fuzz_}
  local corpus="$work/$format"
  mkdir -p "$corpus"
  if [[ -d fuzz/corpus/$format ]]; then cp fuzz/corpus/"$format"/* "$corpus"/; fi
  mkdir -p "$work/run-$format"
  if ! (cd "$work/run-$format" && "$root/$build/$target" -max_total_time="$seconds" -timeout=10 \
          -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 "$corpus" \
          >"$work/$target.log" 2>&1); then
    tail -n 60 "$work/$target.log"
    echo "FAILED: $target"
    return 1
  fi
  echo "--- $target (${seconds}s): $(grep -E 'stat::number_of_executed_units' "$work/$target.log" | tail -n 1)"
}
export -f run_target
export seconds build work root=$PWD
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_target {}' || failed=1
if ((failed)); then
  echo "fuzzing found faults"
  exit 1
fi
echo "fuzzing: every target ran clean"
