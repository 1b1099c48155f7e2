#!/usr/bin/env bash
# Every text whole on every window: runs the text-fit check program on a virtual X display of
# its own, bare or under the openbox window manager, at one screen size. Screenshots of every
# window it judged go to the output folder.
#   text_fit.sh <text_fit_check program> <output folder> [--wm] [--size WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdisplay.sh"
program=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
read_run_options text_fit "$@" || exit 2
rm -f "$out"/*.png "$out/openbox.log"

work=$(mktemp -d)
cleanup() {
  if [ -n "${wm:-}" ]; then kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; fi || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
start_display "$size" || { echo "text_fit: Xvfb did not give a usable display" >&2; exit 1; }
export TEXT_FIT_WM=0
if [ "$use_wm" = 1 ]; then
  start_openbox "$work/openbox-started" "$out/openbox.log" ||
    { echo "text_fit: openbox is not ready; it said:" >&2; cat "$out/openbox.log" >&2; exit 1; }
  TEXT_FIT_WM=1
fi
# A real display: the texts are judged by what the X server shows.
QT_QPA_PLATFORM=xcb TEXT_FIT_SHOTS="$out" "$program"
