# Chapter practice and the ratio draw, end to end; sourced by learner_run.sh, whose staged
# program folder, screenshot and pixel helpers it uses. Each part runs the program afresh: a
# ratio draw is set up, saved with its tick and drawn, then shown again with the saved counts
# by a new run; two chapters are ticked and practised.
#   play_setup_modes   (after the mock exam; stops a program that still runs)

setup_start() {
  (cd "$stage" && exec ./drillhall) &
  app=$!
  wait_for_window "Corvel" || fail "the program did not start again"
  sleep 1
  xdotool key Down Return          # 载客车类
  sleep 0.5
}

setup_stop() {
  if [ -n "${app:-}" ] && kill -0 "$app" 2>/dev/null; then
    kill "$app"
    wait "$app" 2>/dev/null || true
  fi
  app=
}

# Centre of a design rectangle on the screen (the window fills the screen).
setup_xy() {  # designW designH left top w h
  echo "$(( ($3 + $5 / 2) * width / $1 )) $(( ($4 + $6 / 2) * height / $2 ))"
}

# Clicks into a count box of the ratio draw and types over its text.
setup_count() {  # row digits
  local top=$(( $1 == 5 ? 1560 + 2400 : 1560 + 570 + 360 * $1 ))
  xdotool mousemove $(setup_xy 10215 7350 3600 "$top" 360 315) click 1
  xdotool key End shift+Home
  xdotool type --delay 50 "$2"
  sleep 0.3
}

# Pixels that differ between the same region of two screenshots.
setup_changed() {  # a.png b.png x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage "$work/setup_a.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$work/setup_b.png"
  compare -metric AE "$work/setup_a.png" "$work/setup_b.png" null: 2>&1 || true
}

play_setup_modes() {
  setup_stop
  cp "$bin/章节练习说明.txt" "$bin/比率抽题说明.txt" "$stage/"
  local green="rgb(17,152,22)" darkred="rgb(152,17,22)" highlight="rgb(132,150,120)"
  # Ratio draw status line and save tick on the screen.
  local sx=$(( 1080 * width / 10215 )) sy=$(( 4680 * height / 7350 )) sw=$(( 5535 * width / 10215 )) sh=20
  local kx=$(( 3600 * width / 10215 )) ky=$(( 4320 * height / 7350 ))
  local bx=$(( 3600 * width / 10215 )) b0y=$(( 2130 * height / 7350 )) b5y=$(( 3960 * height / 7350 ))
  local n

  # --- Ratio draw: set up, save with the tick, draw.
  setup_start
  xdotool key Return               # 比率抽题
  sleep 1.5
  shot 11_ratio_opened
  n=$(pixels "$out/11_ratio_opened.png" "$green" "$sx" "$sy" "$sw" "$sh")
  [ "$n" -gt 50 ] || fail "the ratio draw does not open at a total of 100 ($n pixels)"
  setup_count 0 15
  shot 12_ratio_95
  n=$(pixels "$out/12_ratio_95.png" "$darkred" "$sx" "$sy" "$sw" "$sh")
  [ "$n" -gt 50 ] || fail "a total of 95 is not shown in dark red ($n pixels)"
  setup_count 5 5
  xdotool mousemove $(( kx + 7 )) $(( ky + 8 )) click 1   # 打勾保存设置
  sleep 0.5
  shot 13_ratio_saved
  n=$(pixels "$out/13_ratio_saved.png" "$green" "$sx" "$sy" "$sw" "$sh")
  [ "$n" -gt 50 ] || fail "15 + 4 x 20 + 5 is not shown as 100 ($n pixels)"
  n=$(setup_changed "$out/11_ratio_opened.png" "$out/13_ratio_saved.png" "$kx" "$ky" 16 16)
  [ "$n" -gt 10 ] || fail "the save tick is not shown ($n pixels)"
  for kv in Bl0=15 Bl1=20 Bl5=5 Bl=1; do
    grep -aq "^$kv"$'\r'"\?$" "$stage/VQini.ini" || fail "the settings file does not hold $kv"
  done
  xdotool mousemove $(setup_xy 10215 7350 7320 4800 1215 375) click 1   # 确  定
  sleep 4
  shot 14_ratio_exam
  n=$(pixels "$out/14_ratio_exam.png" "$highlight" "$(( (30 + 60) * width / 9660 ))" "$(( (4920 + 130) * height / 7365 ))" 30 30)
  [ "$n" -gt 200 ] || fail "the drawn paper is not on the exam-like screen ($n pixels)"
  setup_stop

  # --- Ratio draw again in a new run: the saved counts and the tick are back.
  setup_start
  xdotool key Return
  sleep 1.5
  shot 15_ratio_reopened
  n=$(setup_changed "$out/13_ratio_saved.png" "$out/15_ratio_reopened.png" "$kx" "$ky" 16 16)
  [ "$n" = 0 ] || fail "the save tick did not come back ($n pixels differ)"
  n=$(pixels "$out/15_ratio_reopened.png" "$green" "$sx" "$sy" "$sw" "$sh")
  [ "$n" -gt 50 ] || fail "the reopened total is not 100 ($n pixels)"
  for y in "$b0y" "$b5y"; do
    n=$(setup_changed "$out/13_ratio_saved.png" "$out/15_ratio_reopened.png" "$bx" "$y" 36 32)
    [ "$n" = 0 ] || fail "a saved count did not come back ($n pixels differ)"
  done
  n=$(setup_changed "$out/11_ratio_opened.png" "$out/15_ratio_reopened.png" "$bx" "$b0y" 36 32)
  [ "$n" != 0 ] || fail "the first box shows its old count"
  setup_stop

  # --- Chapter practice over two ticked chapters.
  setup_start
  xdotool key Up Return            # 章节练习
  sleep 1.5
  shot 16_chapters
  # The list's rows: Lv at 1320, 2640 on a 10530 x 7710 window, rows 18 pixels apart.
  local lx=$(( 1320 * width / 10530 )) ly=$(( 2640 * height / 7710 + 10 ))
  xdotool mousemove $(( lx + 100 )) $(( ly + 18 * 1 )) click 1   # 第二章, on its name
  sleep 0.3
  xdotool mousemove $(( lx + 12 )) $(( ly + 18 * 3 )) click 1    # 第四章, on its tick box
  sleep 0.5
  shot 17_chapters_ticked
  for row in 0 1 2 3; do
    n=$(setup_changed "$out/16_chapters.png" "$out/17_chapters_ticked.png" "$(( lx + 5 ))" "$(( ly + 18 * row - 7 ))" 14 14)
    case $row in
      1 | 3) [ "$n" -gt 5 ] || fail "chapter row $row is not ticked" ;;
      *) [ "$n" -lt 5 ] || fail "chapter row $row changed ($n pixels)" ;;
    esac
  done
  xdotool mousemove $(setup_xy 10530 7710 6960 5400 1215 375) click 1   # 确  定
  sleep 4
  shot 18_chapter_practice
  xdotool search --onlyvisible --name "提示" >/dev/null 2>&1 && fail "OK refused the two ticked chapters"
  n=$(pixels "$out/18_chapter_practice.png" "$highlight" "$(( (30 + 80) * width / 9660 ))" "$(( (4920 + 20) * height / 7365 ))" 20 20)
  [ "$n" -gt 100 ] || fail "the chapters are not on the practice screen ($n pixels)"
  setup_stop
}
