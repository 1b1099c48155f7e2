#!/usr/bin/env bash
# Installs what is missing, builds, stages a program folder in stage/ (the program, its
# components registered in the folder's own registry, VQini.ini and the bank files) and
# starts the exam program in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

stage="$PWD/stage"
rm -rf "$stage"
mkdir -p "$stage"
for f in qbankdb.dll qbankdb.ini regcomp VQini.ini Vepan.Mdb vexun.Mdb drillhall; do
  [ -e "build/bin/$f" ] && cp "build/bin/$f" "$stage/"
done
export DRILLHALL_REGISTRY="$stage/registry.ini"
"$stage/regcomp" /s "$stage/qbankdb.dll"
echo "run: program folder staged in $stage"

if [ ! -x "$stage/drillhall" ]; then
  echo "run: the exam program drillhall is not part of this build yet; the question-bank component is built and registered."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display. Start one first, e.g.: Xvfb :1 -screen 0 1024x768x24 & export DISPLAY=:1" >&2
  exit 1
fi
cd "$stage" && exec ./drillhall
