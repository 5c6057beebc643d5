#!/usr/bin/env bash
# Configures (once) and builds the sanitizer tree into build-san/: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, every test executable and the
# libFuzzer targets (no benchmarks: their figures mean nothing under a sanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CXX=clang++ QUILLMOOR_BUILD_DIR="${QUILLMOOR_SAN_BUILD_DIR:-$root/build-san}" bash "$root/scripts/build.sh" \
  -DQUILLMOOR_SANITIZE=ON -DQUILLMOOR_BENCH=OFF
