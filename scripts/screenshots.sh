#!/usr/bin/env bash
# Takes the documentation's pictures of the command palette, the control centre, the
# settings window, the first-run window (light, dark and Arabic) and the clipboard history
# into docs/screens/,
# on the private test desktop. Usage: bash scripts/screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLMOOR_BUILD_DIR:-$root/build}"
out="$root/docs/screens"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target quillmoor_screenshots test_e2e >/dev/null
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
bash "$root/scripts/with-test-desktop.sh" "$build/tests/screenshots/quillmoor_screenshots" "$shots" >/dev/null
QM_TEST_FOLDER=e2e/clipboard QM_SCREENSHOT_DIR="$shots" bash "$root/scripts/with-test-desktop.sh" "$build/tests/test_e2e" \
  --gtest_brief=1 --gtest_filter='*Looks*' >/dev/null
mkdir -p "$out"
for picture in "$shots"/*.png; do
  # Strip metadata and recompress: the pictures live in the repository.
  convert "$picture" -strip -define png:compression-level=9 "$out/$(basename "$picture")"
done
ls -1 "$out"
