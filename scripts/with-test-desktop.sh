#!/usr/bin/env bash
# Runs one command on a fresh private test desktop and tears the desktop down
# afterwards, whatever the command's outcome. The command's exit status is kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <command> [args...]" >&2; exit 2; }

state=$(bash "$here/test-desktop.sh" start ${QM_DESKTOP_SIZE:+"$QM_DESKTOP_SIZE"})
child=""
cleanup() {
  [ -n "$child" ] && kill -TERM "$child" 2>/dev/null && wait "$child" 2>/dev/null
  bash "$here/test-desktop.sh" stop "$state"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

set +e
(
  # shellcheck disable=SC1091
  . "$state/env"
  exec "$@"
) &
child=$!
wait "$child"
rc=$?
child=""
exit $rc
