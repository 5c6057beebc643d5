#!/usr/bin/env bash
# Installs what is missing, then builds and tests two trees: the normal one (build/) and
# the clang sanitizer one (build-san/, AddressSanitizer + UndefinedBehaviorSanitizer).
# Both run every test (unit tests, end-to-end tests under the private test desktop);
# the sanitizer tree then runs each fuzzer briefly. Prints how long each phase took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
timings=()

# Runs "$@" as the phase named $1 and notes its duration.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}

phase setup bash "$root/scripts/setup-deps.sh"
phase build bash "$root/scripts/build.sh"
# An end-to-end test that waited in vain on a loaded machine gets one more run; a test
# that fails twice fails the whole run, and every failed try stays in the output.
retry=(--repeat until-pass:2)
phase tests ctest --test-dir "$root/build" --output-on-failure -j "$jobs" "${retry[@]}"
phase "sanitizer build" bash "$root/scripts/build-san.sh"
phase "sanitizer tests" ctest --test-dir "$root/build-san" --output-on-failure -j "$jobs" "${retry[@]}"
phase fuzz bash "$root/scripts/fuzz.sh"
printf 'time: %s\n' "${timings[@]}"
