#!/usr/bin/env bash
# The save writer against kill -9: the game saves after every change as fast as it can
# (holdout-kill-saver) and is killed at a random moment, N times (default 300), on one data
# folder. After every kill the folder is checked as the next start would find it:
#   corrupt files   a save.dat or save.dat.bak that exists but does not read
#   missing save    no save.dat at all (a kill between two renames would leave that)
#   changes lost    the newest readable save is older than the last change the game was told
#                   was saved
#   in-flight kept  kills that came during a save whose change is on disk anyway
# Not part of the test suite (it takes minutes). Uses the asan build unless PRESET says otherwise.
#   scripts/kill-test.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-300}
[[ $n =~ ^[0-9]+$ ]] || { echo "kill-test.sh: N must be a whole number, not \"$n\"" >&2; exit 2; }
preset=${PRESET:-asan}
build=build/$preset
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${BUILD_JOBS:-3}" --target holdout-kill-saver holdout-save >/dev/null
export ASAN_OPTIONS=detect_leaks=0

work=$(mktemp -d "${TMPDIR:-/tmp}/holdout-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"

money_of() {  # the money in a save file, or nothing when it does not read
  "$build/holdout-save" dump "$1" 2>/dev/null | sed -n 's/^ *"money": *\([0-9-]*\).*/\1/p'
}

corrupt=0 missing=0 lost=0 inflight=0 inflightKept=0 acked=0
for ((i = 1; i <= n; i++)); do
  out=$work/out.txt
  "$build/holdout-kill-saver" "$data" >"$out" 2>/dev/null &
  pid=$!
  # Wait until it saves, then let it run a random few milliseconds more.
  for _ in $(seq 1 2000); do grep -q '^saved' "$out" 2>/dev/null && break; sleep 0.005; done
  sleep "0.0$(printf '%02d' $((RANDOM % 60)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  last=$(grep '^saved' "$out" | tail -1 | cut -d' ' -f2)
  lasttry=$(grep '^try' "$out" | tail -1 | cut -d' ' -f2)
  [[ -n $last ]] && acked=$last
  found=""
  for f in "$data/save.dat" "$data/save.dat.bak"; do
    [[ -e $f ]] || continue
    m=$(money_of "$f")
    if [[ -z $m ]]; then
      corrupt=$((corrupt + 1))
      echo "round $i: $(basename "$f") does not read" >&2
      cp "$f" "$work/../holdout-kill-corrupt-$i-$(basename "$f")" 2>/dev/null || true
    elif [[ -z $found || $m -gt $found ]]; then
      found=$m
    fi
  done
  [[ -e $data/save.dat ]] || { missing=$((missing + 1)); echo "round $i: no save.dat" >&2; }
  if [[ -z $found || $found -lt $acked ]]; then
    lost=$((lost + 1))
    echo "round $i: told ${acked} was saved, the folder holds ${found:-nothing}" >&2
  fi
  if [[ -n $lasttry && $lasttry != "$last" ]]; then
    inflight=$((inflight + 1))
    [[ -n $found && $found -ge $lasttry ]] && inflightKept=$((inflightKept + 1))
  fi
done

echo "kills: $n"
echo "corrupt files: $corrupt"
echo "missing save.dat: $missing"
echo "changes lost: $lost"
echo "kills during a save: $inflight (its change already on disk: $inflightKept)"
echo "last money told saved: $acked"
[[ $corrupt -eq 0 && $lost -eq 0 && $missing -eq 0 ]]
