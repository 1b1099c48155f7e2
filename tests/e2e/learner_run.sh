#!/usr/bin/env bash
# End to end, in a real window: stages the program, starts it under a virtual X display and
# plays a learner with xdotool: small cars, mock exam, OK, answers by number keys and by mouse,
# submits with two presses, reads the score dialog, reviews, closes. Screenshots go to
# <build>/e2e/; the checks look at what the learner would see.
#   learner_run.sh <build bin folder> <output folder>
set -euo pipefail
bin=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
rm -f "$out"/*.png

width=1024 height=768
display=":$(( 90 + RANDOM % 100 ))"
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "learner_run: FAILED: $*" >&2; exit 1; }

# A staged program folder with its own registry.
stage="$work/stage"
mkdir -p "$stage"
for f in drillhall qbankdb.dll qbankdb.ini signpix.ocx regcomp VQini.ini VQcopy.bat Vepan.Mdb vexun.Mdb \
         start_back.png start_mark.png notice_banner.png; do
  cp "$bin/$f" "$stage/"
done
export DRILLHALL_REGISTRY="$stage/registry.ini" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$stage/regcomp" /s "$stage/qbankdb.dll"
"$stage/regcomp" /s "$stage/signpix.ocx"

Xvfb "$display" -screen 0 ${width}x${height}x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$stage" && exec ./drillhall) &
app=$!

shot() { import -window root "$out/$1.png"; }
# Pixels of one colour inside a region of a screenshot.
pixels() {  # file colour x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
# Screen point of a control from its design geometry (the window fills the screen).
point() {  # designW designH left top w h
  echo "$(( ($3 + $5 / 2) * width / $1 )) $(( ($4 + $6 / 2) * height / $2 ))"
}
wait_for_window() {  # name
  for _ in $(seq 100); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

wait_for_window "Corvel" || fail "the menu did not open"
sleep 1
shot 01_menu
xdotool key Return                 # 微型车类
sleep 0.3
xdotool key Down Down Down Return  # 模拟考试
sleep 1.5
shot 02_notice
xdotool mousemove $(point 10365 8055 6720 5760 1335 375) click 1   # 确  定
sleep 4
shot 03_exam_question_1

highlight="rgb(132,150,120)"
# Cell 1 of the answer sheet: Frame1 at 30,4920 on a 9660 x 7365 window, the cell at 60,130.
cx=$(( (30 + 60) * width / 9660 )) cy=$(( (4920 + 130) * height / 7365 ))
n=$(pixels "$out/03_exam_question_1.png" "$highlight" "$cx" "$cy" 30 30)
[ "$n" -gt 200 ] || fail "question 1's cell is not highlighted ($n pixels)"

# Answer by number keys: each key records on a question of its kind, then moves on.
for _ in 1 2 3 4; do xdotool key 1 5; sleep 1; done
# By mouse: click cell 10, then answer it with the keypad.
xdotool mousemove $(( (30 + 60 + 9 * 477 + 200) * width / 9660 )) $(( (4920 + 130 + 170) * height / 7365 )) click 1
sleep 0.5
xdotool key KP_2 KP_6
sleep 1
shot 04_answered
n=$(pixels "$out/04_answered.png" "$highlight" "$cx" "$cy" 30 30)
[ "$n" -lt 50 ] || fail "the highlight did not move on from question 1"

xdotool key 8
sleep 0.5
shot 05_submit_overlay
xdotool key 8
wait_for_window "成绩" || fail "the score dialog did not appear"
sleep 0.5
shot 06_score
# The dialog is centred: 5295 x 4290 twips; "查看错题" at 1860,3600.
dx=$(( (width - 5295 / 15) / 2 )) dy=$(( (height - 4290 / 15) / 2 ))
xdotool mousemove $(( dx + (1860 + 727) / 15 )) $(( dy + (3600 + 247) / 15 )) click 1
sleep 1.5
xdotool search --onlyvisible --name "成绩" >/dev/null 2>&1 && fail "the score dialog did not close"
shot 07_review
# Review: the submit button reads "关闭" and closes the exam screen.
xdotool mousemove $(point 9660 7365 8040 4380 1095 495) click 1
sleep 1.5
shot 08_closed
n=$(pixels "$out/08_closed.png" "$highlight" 0 "$(( height * 2 / 3 ))" "$width" "$(( height / 3 ))")
[ "$n" -lt 50 ] || fail "the exam screen is still open after 关闭"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "learner_run: all checks passed; screenshots in $out"
