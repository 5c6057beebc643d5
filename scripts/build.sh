#!/usr/bin/env bash
# Configures (once) and builds the main tree with Ninja into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLMOOR_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja "$@"
fi
# Under Ninja, moc's scan reruns only when a file it already knew changes, so a source
# file added since the last build (a new Q_OBJECT class) would never be moc'ed. When the
# set of sources changes, make every target's moc step run again (moc itself only
# regenerates what changed).
sources=$(cd "$root" && find core platform app main tests bench fuzz -name '*.[ch]pp' 2>/dev/null | sort | sha1sum)
if [ "$(cat "$build/.source-set" 2>/dev/null)" != "$sources" ]; then
  find "$build" -path '*_autogen/timestamp' -delete
  printf '%s' "$sources" > "$build/.source-set"
fi
cmake --build "$build"
