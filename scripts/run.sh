#!/usr/bin/env bash
# Installs what is missing, builds Quillmoor and starts it on the current X11 display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh"
exec "$root/build/main/quillmoor" "$@"
