#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer tree (scripts/build-san.sh) for a fixed
# number of inputs, as many at once as there are cores. Any crash or sanitizer report
# fails the run. Each target runs as two halves from two seeds: the slowest target (the
# clipboard search, some 50 s alone) no longer holds the others' cores idle.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLMOOR_SAN_BUILD_DIR:-$root/build-san}"
export QUILLMOOR_FUZZ_RUNS="${QUILLMOOR_FUZZ_RUNS:-20000}"
export QUILLMOOR_ROOT="$root"
bash "$root/scripts/build-san.sh"

# One half of a target (seed 1 or 2): its corpus copied to a scratch folder, the log
# shown only on failure.
fuzz_one() {
  local target=$1 seed=$2 name work runs=$(((QUILLMOOR_FUZZ_RUNS + 1) / 2))
  name=$(basename "$target")
  work=$(mktemp -d)
  local corpus="$QUILLMOOR_ROOT/fuzz/corpus/${name%_fuzz}"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  if UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$target" -runs="$runs" -max_len=4096 -seed="$seed" \
    "$work" > "$work.log" 2>&1; then
    echo "fuzz: $name passed ($runs runs from seed $seed)"
    rm -rf "$work" "$work.log"
    return 0
  fi
  echo "fuzz: $name FAILED (seed $seed)"
  cat "$work.log"
  rm -rf "$work" "$work.log"
  return 1
}
export -f fuzz_one

shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }
if ! for target in "${targets[@]}"; do printf '%s\0%s\0' "$target" 1 "$target" 2; done \
  | xargs -0 -n 2 -P "$(nproc)" bash -c 'fuzz_one "$1" "$2"' _; then
  echo "fuzz: a target failed" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets passed"
