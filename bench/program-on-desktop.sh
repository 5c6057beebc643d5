# Sourced by the whole-process benches: re-runs the calling script on a private test
# desktop (unless QM_ON_TEST_DESKTOP=1 says it already is on one), and gives it the
# program ($program), a scratch folder ($work, removed on exit) and `launch` / `quit`,
# which start the program on the scratch folders and end it with SIGTERM ($pid).
# The caller sets `set -euo pipefail` and passes its own path and arguments:
#   . "$(dirname "$0")/program-on-desktop.sh" "$0" "$@"
root=$(cd "$(dirname "$1")/.." && pwd)
if [ -z "${QM_ON_TEST_DESKTOP:-}" ]; then
  QM_ON_TEST_DESKTOP=1 exec bash "$root/scripts/with-test-desktop.sh" bash "$@"
fi
program=${QM_PROGRAM:-$root/build/main/quillmoor}
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-bench.XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/config" "$work/home" "$work/tmp"

launch() {
  HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" \
    "$program" > "$work/log" 2>&1 &
  pid=$!
}
quit() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }
