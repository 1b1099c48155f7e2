#!/usr/bin/env bash
# End to end, from the disc: runs the built cdinstall on the assembled disc folder in a fresh
# home under a virtual X display, waits for it to install and end, checks the installed system
# (files in the program and system folders, the desktop entry, both components registered) and
# that the drillhall it started reaches its menu; then leaves the program by its menu's exit.
# Started again as the desktop entry says, the installed program draws a mock exam from the
# installed bank through the registered components. Screenshots go to <output folder>.
#   install_run.sh <disc folder> <output folder>
set -euo pipefail
source "$(dirname "$0")/xdisplay.sh"
disc=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
rm -f "$out"/install_*.png

work=$(mktemp -d)
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
  # A program the installer started and the run did not get to end: found by its own path.
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2>/dev/null)" = "${program_folder:-/nonexistent}/drillhall.exe" ]; then
      kill "${p#/proc/}" 2>/dev/null || true
    fi
  done
  [ -n "${installer:-}" ] && kill "$installer" 2>/dev/null || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install_run: FAILED: $* ($(display_state))" >&2; exit 1; }

# A home of its own: the installer's default folders, the desktop and the registry land in it.
home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/run"
unset programfiles SystemRoot windir DRILLHALL_REGISTRY QBANKDB_SETTINGS
# No session bus: the desktop's services are not under test, and the bus library keeps a buffer
# to the end of the process, which the leak checker of a sanitizer build would report.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
program_folder="$home/.local/share/drillhall/Program Files/VQtrel"
system_folder="$home/.local/share/drillhall/Windows/System32"

start_display 1024x768 || fail "Xvfb did not give a usable display"

ended() { ! kill -0 "$1" 2>/dev/null; }
shot() { shot_settled "$out/$1.png" || fail "the screen did not settle for $1"; }
highlight="rgb(132,150,120)"
# Question 1's cell of the answer sheet on a screen of 1024 x 768, highlighted once the paper
# is drawn.
cell_lit() {
  local cx=$(( (30 + 60) * 1024 / 9660 )) cy=$(( (4920 + 130) * 768 / 7365 )) n
  import -window root "$out/install_03_exam.png"
  n=$(convert "$out/install_03_exam.png" -crop "30x30+$cx+$cy" +repage -fill black +opaque "$highlight" \
        -fill white -opaque "$highlight" -format '%[fx:round(mean*w*h)]' info:)
  [ "$n" -gt 200 ]
}

(cd "$disc" && exec ./cdinstall) &
installer=$!
wait_for_window "自动安装" || fail "the installer window did not appear"
shot install_01_copying

# Copies wait a millisecond per kilobyte, every command line two seconds: the installer is
# given ten times the usual deadline.
E2E_DEADLINE=$(( E2E_DEADLINE * 10 )) wait_until ended "$installer" || fail "the installer did not end"
status=0
wait "$installer" || status=$?
installer=""
[ "$status" -eq 0 ] || fail "the installer ended with status $status"

for f in drillhall.exe regcomp VQini.ini qbankdb.ini Vepan.Mdb vexun.Mdb CMD.txt VQcopy.bat; do
  [ -f "$program_folder/$f" ] || fail "$f is not in the program folder"
done
[ -x "$program_folder/drillhall.exe" ] || fail "the installed drillhall.exe cannot be run"
for f in qbankdb.dll signpix.ocx ico.ico; do
  [ -f "$system_folder/$f" ] || fail "$f is not in the system folder"
  [ -e "$program_folder/$f" ] && fail "$f went to the program folder"
done
entry="$home/Desktop/drillhall.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qxF "Exec=\"$program_folder/drillhall.exe\"" "$entry" || fail "the desktop entry names another target"
grep -qxF "Icon=$system_folder/ico.ico" "$entry" || fail "the desktop entry shows another icon"
grep -qxF "X-Hotkey=ALT+CTRL+C" "$entry" || fail "the desktop entry lacks its hotkey"
registry="$home/.config/drillhall/registry.ini"
grep -qF "InprocServer32=$system_folder/qbankdb.dll" "$registry" || fail "qbankdb.dll is not registered"
grep -qF "InprocServer32=$system_folder/signpix.ocx" "$registry" || fail "signpix.ocx is not registered"

# The installer started drillhall; its menu carries the system's caption.
window=$(window_named "Corvel") || fail "the installed program did not reach its menu"
program=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$program/exe")" = "$program_folder/drillhall.exe" ] || fail "the menu is not the installed program's"
xdotool windowfocus --sync "$window"
shot install_02_menu

# The learner leaves by the menu's fifth entry, 退出.
xdotool key Down Down Down Down Return
wait_until ended "$program" || fail "the program did not end by its menu"
program=""

# As the learner's desktop would: the entry's command, then small cars, mock exam, OK.
target=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
[ "$target" = "$program_folder/drillhall.exe" ] || fail "cannot read the desktop entry's command"
"$target" &
program=$!
window=$(window_named "Corvel") || fail "the program did not start from its desktop entry"
xdotool windowfocus --sync "$window"
# Small cars, then mock exam: both picked in the menu itself, which takes keys in order.
xdotool key Return Down Down Down Return
notice=$(wait_focus_off "$window") || fail "the exam notice did not open"
# The exam notice's 确  定 at 6720,5760 (1335 x 375) on a 10365 x 8055 window that fills the screen.
xdotool mousemove $(( (6720 + 667) * 1024 / 10365 )) $(( (5760 + 187) * 768 / 8055 )) click 1
if ! wait_until cell_lit; then
  kill -0 "$program" 2>/dev/null || fail "the installed program ended instead of drawing a paper"
  fail "no paper was drawn from the installed bank"
fi
shot install_03_exam
# The learner closes the exam screen, the notice and the menu with their close boxes (a bare
# display has none: close_window.py asks as a window manager would); the program ends with 0.
exam=$(xdotool getwindowfocus)
python3 "$(dirname "$0")/close_window.py" "$exam"
wait_window_gone "$exam" || fail "the exam screen did not close"
python3 "$(dirname "$0")/close_window.py" "$notice"
wait_window_gone "$notice" || fail "the notice did not close"
menu=$(xdotool search --onlyvisible --name "Corvel")
[ "$(echo "$menu" | wc -l)" = 1 ] || fail "more than the menu is open after the exam screen and the notice were closed"
python3 "$(dirname "$0")/close_window.py" "$menu"
wait_until ended "$program" || fail "the program did not end when its menu was closed"
status=0
wait "$program" || status=$?
program=""
[ "$status" = 0 ] || fail "the installed program ended with status $status"
echo "install_run: all checks passed; screenshots in $out"
