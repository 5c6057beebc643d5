#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# end-to-end tests under the private test desktop, and a short run of each fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh"
jobs=$(nproc)
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
bash "$root/scripts/fuzz.sh"
