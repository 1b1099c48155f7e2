#!/usr/bin/env bash
# Installs what is missing, builds, stages a program folder in stage/ (the program, its
# components registered in the folder's own registry, VQini.ini and the bank files) and
# starts the exam program in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Ninja where it is installed (a build folder made before keeps the generator it was made with).
if command -v ninja >/dev/null; then export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

stage="$PWD/stage"
rm -rf "$stage"
mkdir -p "$stage"
for f in drillhall qbankdb.dll qbankdb.ini signpix.ocx regcomp VQini.ini VQcopy.bat Vepan.Mdb vexun.Mdb \
         start_back.pam start_mark.pam notice_banner.png 章节练习说明.txt 比率抽题说明.txt; do
  if [ -e "build/bin/$f" ]; then cp "build/bin/$f" "$stage/"; fi
done
# The staged folder keeps a component registry of its own.
export DRILLHALL_REGISTRY="$stage/registry.ini"
for component in qbankdb.dll signpix.ocx; do
  if [ -e "$stage/$component" ]; then "$stage/regcomp" /s "$stage/$component"; fi
done
echo "run: program folder staged in $stage"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display. Start one first, e.g.: Xvfb :1 -screen 0 1024x768x24 & export DISPLAY=:1" >&2
  exit 1
fi
cd "$stage" && exec ./drillhall
