#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, sanitizers and coverage on the engine and the game
# too) and runs them.
#   scripts/fuzz.sh                  every target, 600 seconds each
#   scripts/fuzz.sh TARGET [SECONDS] one target (e.g. prefs, or prefs_fuzz)
#   JOBS=4 scripts/fuzz.sh all 600   up to 4 targets at a time
# Seeds come from fuzz/corpus/NAME/ (small, in the tree); what the fuzzer finds grows in
# build/fuzz/corpus/NAME/, crashing inputs land in build/fuzz/crashes/NAME/. The last lines
# are one per target: executions and crashes. The exit status is 1 when anything crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
target=${1:-all}
seconds=${2:-600}
jobs=${JOBS:-1}
build=$root/build/fuzz

if [[ $target == all ]]; then
  mapfile -t targets < <(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)
else
  t=${target%_fuzz}_fuzz
  [[ -f fuzz/$t.cpp ]] || { echo "fuzz.sh: no fuzz target \"$target\" (see fuzz/*_fuzz.cpp)" >&2; exit 2; }
  targets=("$t")
fi
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, not \"$seconds\"" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-3}" --target "${targets[@]}"

run_one() {
  local t=$1 seconds=$2 build=$3 root=$4
  local name=${t%_fuzz}
  local work=$build/corpus/$name crashes=$build/crashes/$name log=$build/logs/$name.log
  mkdir -p "$work" "$crashes" "$(dirname "$log")"
  local seeds=()
  [[ -d $root/fuzz/corpus/$name ]] && seeds=("$root/fuzz/corpus/$name")
  # Leaks are reported by the test suite; here they would stop the search at the first one.
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "$build/$t" "$work" "${seeds[@]}" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1 || true
  local runs crashes_found
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1 || true)
  [[ -n $runs ]] || runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' | tail -1 || true)
  crashes_found=$(find "$crashes" -type f | wc -l)
  printf '%-22s executions %-12s crashes %s\n' "$name" "${runs:-?}" "$crashes_found"
}
export -f run_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} nice bash -c 'run_one "$@"' _ {} "$seconds" "$build" "$root" | tee "$build/fuzz-summary.txt"
! grep -Eq 'crashes [1-9]' "$build/fuzz-summary.txt"
