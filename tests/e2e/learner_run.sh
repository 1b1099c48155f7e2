#!/usr/bin/env bash
# End to end, in a real window: stages the program, starts it under a virtual X display (bare,
# or under the openbox window manager) and plays a learner with xdotool:
#   1. a start that ends at once with "退出程序";
#   2. a second copy refused with its message while the first runs;
#   3. small cars, mock exam, OK, answers by number keys and by mouse, two presses to submit,
#      the score dialog, review, "关闭"; the answer sheet must lie inside the client area and in
#      proportion to it; then the notice and the menu are closed with their close boxes;
# or, with --setup-modes, chapter practice and the ratio draw (setup_modes.sh), in a run of
# their own so that the two halves run side by side.
# Every start must end with exit status 0. Screenshots go to the output folder.
#   learner_run.sh <build bin folder> <output folder> [--wm] [--size WIDTHxHEIGHT] [--setup-modes]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdisplay.sh"
bin=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
part=exam options=()
for a in "$@"; do
  if [ "$a" = --setup-modes ]; then part=setup_modes; else options+=("$a"); fi
done
read_run_options learner_run "${options[@]}" || exit 2
width=${size%x*} height=${size#*x}
rm -f "$out"/*.png "$out/openbox.log"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${wm:-}" ]; then kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; fi || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
program_state() {
  if [ -z "${app:-}" ]; then echo "no program started"
  elif kill -0 "$app" 2>/dev/null; then echo "the program runs"
  else echo "the program has ended"
  fi
}
fail() {
  echo "learner_run ($size$([ $use_wm = 1 ] && echo ', openbox')): FAILED: $* ($(program_state); $(display_state))" >&2
  exit 1
}

# A staged program folder with its own registry.
stage="$work/stage"
mkdir -p "$stage"
for f in drillhall qbankdb.dll qbankdb.ini signpix.ocx regcomp VQini.ini VQcopy.bat Vepan.Mdb vexun.Mdb \
         start_back.pam start_mark.pam notice_banner.png 比率抽题说明.txt 章节练习说明.txt; do
  cp "$bin/$f" "$stage/"
done
export DRILLHALL_REGISTRY="$stage/registry.ini" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
"$stage/regcomp" /s "$stage/qbankdb.dll"
"$stage/regcomp" /s "$stage/signpix.ocx"

start_display "$size" || fail "Xvfb did not give a usable display"
if [ "$use_wm" = 1 ]; then
  start_openbox "$work/openbox-started" "$out/openbox.log" || fail "openbox did not start"
fi

start_program() {  # → sets app
  (cd "$stage" && exec ./drillhall) &
  app=$!
  pids+=("$app")
}
# Waits for the program to end on its own; fails unless it exits with status 0.
ended() { ! kill -0 "$1" 2>/dev/null; }
expect_clean_end() {  # pid what
  wait_until ended "$1" || fail "$2: the program did not end"
  local status=0
  wait "$1" || status=$?
  [ "$status" = 0 ] || fail "$2: the program ended with status $status"
}
shot() { shot_settled "$out/$1.png" || fail "the screen did not settle for $1"; }
# Pixels of one colour inside a region of a screenshot.
pixels() {  # file colour x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Positions (along the strip) of the pixels of one colour in a one-pixel strip of a screenshot.
colour_positions() {  # file colour x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage txt:- | grep -i " $2 " | sed -E 's/^([0-9]+),([0-9]+):.*/\1 \2/'
}
# The menu, once it is there and takes the keys.
menu_ready() {  # what → sets menu
  menu=$(window_named Corvel) || fail "the menu did not open${1:-}"
  activate "$menu"
}
# The client area of a window, on the screen: x y width height (under a window manager the
# title bar lies above it).
client_area() {  # window id
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                           /^  Width:/{w=$2} /^  Height:/{h=$2} END{print x, y, w, h}'
}
focused_area() { client_area "$(xdotool getwindowfocus)"; }
# Screen point of a control's centre from its design geometry, in the client area given.
point() {  # "cx cy cw ch" designW designH left top w h
  read -r ax ay aw ah <<<"$1"
  echo "$(( ax + ($4 + $6 / 2) * aw / $2 )) $(( ay + ($5 + $7 / 2) * ah / $3 ))"
}
# A screenshot that differs from the one given: something was drawn.
screen_changed() {  # earlier.png
  import -window root "$work/now.ppm"
  [ "$(compare -metric AE "$1" "$work/now.ppm" null: 2>&1)" != 0 ]
}
# The exam screen, once the loading run has opened it and its first cell is highlighted; the
# loading takes its time (a wait per draw), more so under the sanitizers. → the screen's window
exam_screen_drawn() {  # shot name, what, window it opens over, frame left, frame top, cell left, cell top
  local exam ex ey ew eh n=0 deadline=$(( SECONDS + E2E_DEADLINE ))
  while [ "$SECONDS" -lt "$deadline" ]; do
    xdotool search --onlyvisible --name "提示" >/dev/null 2>&1 && fail "$2: a message came instead of the questions"
    exam=$(xdotool getwindowfocus 2>/dev/null) || exam=""
    if [ -n "$exam" ] && [ "$exam" != "$3" ] && [ "$exam" -gt 1 ]; then
      read -r ex ey ew eh <<<"$(client_area "$exam" 2>/dev/null)"
      if [ -n "$eh" ]; then
        import -window root "$work/exam.ppm"
        n=$(pixels "$work/exam.ppm" "rgb(132,150,120)" $(( ex + ($4 + $6) * ew / 9660 )) $(( ey + ($5 + $7) * eh / 7365 )) 20 20)
        [ "$n" -gt 100 ] && break
      fi
    fi
    sleep 0.1
  done
  [ "$n" -gt 100 ] || fail "$2: the first question's cell is not highlighted ($n pixels)"
  shot "$1"
  echo "$exam"
}
activate() {  # window id
  if [ "$use_wm" = 1 ]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
}
close_box() {  # window id: the learner closes the window with its close box
  if [ "$use_wm" = 1 ]; then
    xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4
  else
    python3 "$here/close_window.py" "$1"
  fi
}

if [ "$part" = setup_modes ]; then
  source "$here/setup_modes.sh"
  play_setup_modes
  echo "learner_run: all checks passed; screenshots in $out"
  exit 0
fi

# 1. "退出程序" ends the program.
start_program
menu_ready
shot 00_menu_exit
xdotool key Down Down Down Down Return
expect_clean_end "$app" "退出程序"

# 2. The first copy runs; a second one says so and ends.
start_program
first=$app
menu_ready
start_program
refusal=$(window_named "提示") || fail "the second copy did not say that the program runs"
shot 01_second_copy
activate "$refusal"
xdotool key Return
expect_clean_end "$app" "the refused second copy"
app=$first
activate "$menu"

# 3. A mock exam. The class and the mode are picked in the menu itself, which takes the keys
# in the order they come.
shot 02_menu
xdotool key Return Down Down Down Return  # 微型车类, 模拟考试
notice=$(wait_focus_off "$menu") || fail "the exam notice did not open"
shot 03_notice
xdotool mousemove $(point "$(client_area "$notice")" 10365 8055 6720 5760 1335 375) click 1   # 确  定
exam=$(exam_screen_drawn 04_exam_question_1 "the mock exam" "$notice" 30 4920 60 130)
screen=$(client_area "$exam")
read -r sx sy sw sh <<<"$screen"

# The answer sheet's frame (Frame1: 30, 4920, 9615 x 2175 on a 9660 x 7365 window) lies inside
# the client area, its right and bottom edges where proportion puts them.
border="#D0D0BF"
expect_bottom=$(( sy + (4920 + 2175) * sh / 7365 - 1 ))
expect_right=$(( sx + (30 + 9615) * sw / 9660 - 1 ))
mid_x=$(( sx + (30 + 9615 / 2) * sw / 9660 )) mid_y=$(( sy + (4920 + 2175 / 2) * sh / 7365 ))
bottom=$(colour_positions "$out/04_exam_question_1.png" "$border" "$mid_x" "$sy" 1 "$sh" | awk 'END{print $2}')
right=$(colour_positions "$out/04_exam_question_1.png" "$border" "$sx" "$mid_y" "$sw" 1 | awk 'END{print $1}')
[ -n "$bottom" ] && [ -n "$right" ] || fail "the answer sheet's frame is not on the screen"
bottom=$(( sy + bottom )) right=$(( sx + right ))
echo "learner_run: client area $sw x $sh at $sx,$sy; frame bottom $bottom (proportion $expect_bottom), right $right (proportion $expect_right)"
[ "$bottom" -lt $(( sy + sh )) ] || fail "the answer sheet runs past the client area's bottom ($bottom)"
[ "$right" -lt $(( sx + sw )) ] || fail "the answer sheet runs past the client area's right edge ($right)"
d=$(( bottom - expect_bottom )); [ "${d#-}" -le 2 ] || fail "the answer sheet ends at y=$bottom, proportion puts it at $expect_bottom"
d=$(( right - expect_right )); [ "${d#-}" -le 2 ] || fail "the answer sheet ends at x=$right, proportion puts it at $expect_right"

highlight="rgb(132,150,120)"
# Cell 1 of the answer sheet at 60,130 in the frame.
cx=$(( sx + (30 + 60) * sw / 9660 )) cy=$(( sy + (4920 + 130) * sh / 7365 ))
n=$(pixels "$out/04_exam_question_1.png" "$highlight" "$cx" "$cy" 30 30)
[ "$n" -gt 200 ] || fail "question 1's cell is not highlighted ($n pixels)"

# Answer by number keys: each key records on a question of its kind, then moves on; Shift
# held changes nothing. Cells of the first row lie 477 apart; each answer is awaited by the
# highlight reaching the next cell.
cell_lit() {  # cell (1-based) → true once its highlight shows on the screen
  local x=$(( sx + (30 + 60 + ($1 - 1) * 477) * sw / 9660 ))
  import -window root "$work/cell.ppm"
  [ "$(pixels "$work/cell.ppm" "$highlight" "$x" "$cy" 30 30)" -gt 200 ]
}
cell_dark() { ! cell_lit "$1"; }
next=2
for keys in "1 5" "1 5" "shift+1 shift+5" "shift+1 shift+5"; do
  xdotool key $keys
  wait_until cell_lit "$next" || fail "the keys $keys did not move the highlight to question $next"
  next=$(( next + 1 ))
done
# By mouse: click cell 10, then answer it with the keypad.
xdotool mousemove $(( sx + (30 + 60 + 9 * 477 + 200) * sw / 9660 )) $(( sy + (4920 + 130 + 170) * sh / 7365 )) click 1
wait_until cell_lit 10 || fail "a click on cell 10 did not move the highlight there"
xdotool key KP_2 KP_6
wait_until cell_dark 10 || fail "the keypad's answer did not move on from question 10"
shot 05_answered
n=$(pixels "$out/05_answered.png" "$highlight" "$cx" "$cy" 30 30)
[ "$n" -lt 50 ] || fail "the highlight did not move on from question 1"

xdotool key 8
wait_until screen_changed "$out/05_answered.png" || fail "the first press of 8 changed nothing"
shot 06_submit_overlay
xdotool key 8
score=$(window_named "成绩") || fail "the score dialog did not appear"
shot 07_score
# "查看错题" at 1860,3600 (1455 x 495) of the dialog's 5295 x 4290.
dialog=$(client_area "$score")
xdotool mousemove $(point "$dialog" 5295 4290 1860 3600 1455 495) click 1
wait_window_gone "$score" || fail "the score dialog did not close"
shot 08_review
# Review: the submit button reads "关闭" and closes the exam screen.
xdotool mousemove $(point "$screen" 9660 7365 8040 4380 1095 495) click 1
wait_window_gone "$exam" || fail "the exam screen is still open after 关闭"
shot 09_closed
n=$(pixels "$out/09_closed.png" "$highlight" 0 "$(( height * 2 / 3 ))" "$width" "$(( height / 3 ))")
[ "$n" -lt 50 ] || fail "the exam screen is still drawn after 关闭"
kill -0 "$app" 2>/dev/null || fail "the program ended with the exam screen"

# The learner closes the notice, then the menu: the program ends.
close_box "$notice"
wait_window_gone "$notice" || fail "the notice did not close"
shot 10_menu_again
kill -0 "$app" 2>/dev/null || fail "the program ended with the notice"
menus=$(xdotool search --onlyvisible --name Corvel)
[ "$(echo "$menus" | wc -l)" = 1 ] || fail "more than the menu is open after the notice was closed"
close_box "$menus"
expect_clean_end "$app" "closing the menu"

echo "learner_run: all checks passed; screenshots in $out"
