# Chapter practice and the ratio draw, end to end; sourced by learner_run.sh, whose staged
# program folder, display and helpers (start_program, client_area, point, close_box, pixels,
# shot, expect_clean_end) it uses. One run of the program, ended the learner's way:
#   - passenger vehicles, ratio draw: the saved design counts add up to 100; two counts are
#     typed, the tick saves them, OK draws the paper; the window is closed and opened again and
#     shows the saved counts and the tick;
#   - chapter practice: two chapters ticked (one on its name, one on its tick box), OK, the
#     practice screen; back on the set-up window the ticks are gone.
#   play_setup_modes

# A design rectangle of a window on the screen: x y w h.
setup_region() {  # "cx cy cw ch" designW designH left top w h
  read -r ax ay aw ah <<<"$1"
  echo "$(( ax + $4 * aw / $2 )) $(( ay + $5 * ah / $3 )) $(( $6 * aw / $2 )) $(( $7 * ah / $3 ))"
}

# Pixels that differ between the same region of two screenshots.
setup_changed() {  # a.png b.png x y w h
  convert "$1" -crop "$5x$6+$3+$4" +repage "$work/setup_a.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$work/setup_b.png"
  compare -metric AE "$work/setup_a.png" "$work/setup_b.png" null: 2>&1 || true
}

# Back on the menu, the only window left: it takes the keys again.
setup_menu() {
  local menus
  for _ in $(seq 50); do
    menus=$(xdotool search --onlyvisible --name Corvel)
    [ "$(echo "$menus" | wc -l)" = 1 ] && break
    sleep 0.1
  done
  [ "$(echo "$menus" | wc -l)" = 1 ] || fail "more than the menu is open after a set-up window was closed"
  activate "$menus"
  sleep 0.3
}

# Clicks into a count box of the ratio draw (Frame1 at 840, 1560) and types over its text.
setup_count() {  # area row digits
  local top=$(( $2 == 5 ? 1560 + 2400 : 1560 + 570 + 360 * $2 ))
  xdotool mousemove $(point "$1" 10215 7350 3600 "$top" 360 315) click 1
  xdotool key End shift+Home
  xdotool type --delay 50 "$3"
  sleep 0.3
}

# The exam screen, once the loading run has opened it: its first cell must be highlighted;
# then it is closed. The loading takes its time (a wait per choice draw), more so under the
# sanitizers, so the screen is looked for until it is there.
setup_exam_screen() {  # shot name, what, frame left, frame top, cell left, cell top
  local exam ex ey ew eh n=0
  for _ in $(seq 60); do
    sleep 0.5
    exam=$(xdotool getwindowfocus)
    read -r ex ey ew eh <<<"$(client_area "$exam")"
    shot "$1"
    n=$(pixels "$out/$1.png" "rgb(132,150,120)" $(( ex + ($3 + $5) * ew / 9660 )) $(( ey + ($4 + $6) * eh / 7365 )) 20 20)
    [ "$n" -gt 100 ] && break
  done
  [ "$n" -gt 100 ] || fail "$2: the first question's cell is not highlighted ($n pixels)"
  sleep 0.5
  close_box "$exam"
  sleep 1.5
}

play_setup_modes() {
  local green="rgb(17,152,22)" darkred="rgb(152,17,22)"
  local ratio area status tickbox box0 box5 n

  start_program
  wait_for_window "Corvel" || fail "the menu did not open for the set-up windows"
  sleep 1
  xdotool key Down Return          # 载客车类
  sleep 0.5

  # --- Ratio draw: the delivered counts, two typed, saved with the tick, drawn.
  xdotool key Return               # 比率抽题: the highlight stays on the second entry
  sleep 1.5
  shot 11_ratio_opened
  ratio=$(xdotool getwindowfocus)
  area=$(client_area "$ratio")
  status=$(setup_region "$area" 10215 7350 1080 4680 5535 255)
  tickbox=$(setup_region "$area" 10215 7350 3600 4320 255 255)
  box0=$(setup_region "$area" 10215 7350 3600 2130 360 315)
  box5=$(setup_region "$area" 10215 7350 3600 3960 360 315)
  n=$(pixels "$out/11_ratio_opened.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "the ratio draw does not open at a total of 100 ($n pixels)"
  setup_count "$area" 0 15
  shot 12_ratio_95
  n=$(pixels "$out/12_ratio_95.png" "$darkred" $status)
  [ "$n" -gt 50 ] || fail "a total of 95 is not shown in dark red ($n pixels)"
  setup_count "$area" 5 5
  xdotool mousemove $(point "$area" 10215 7350 3600 4320 210 255) click 1   # 打勾保存设置
  sleep 0.5
  shot 13_ratio_saved
  n=$(pixels "$out/13_ratio_saved.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "15 + 4 x 20 + 5 is not shown as 100 ($n pixels)"
  n=$(setup_changed "$out/11_ratio_opened.png" "$out/13_ratio_saved.png" $tickbox)
  [ "$n" -gt 10 ] || fail "the save tick is not shown ($n pixels)"
  for kv in Bl0=15 Bl1=20 Bl5=5 Bl=1; do
    grep -aq "^$kv"$'\r'"\?$" "$stage/VQini.ini" || fail "the settings file does not hold $kv"
  done
  xdotool mousemove $(point "$area" 10215 7350 7320 4800 1215 375) click 1   # 确  定
  setup_exam_screen 14_ratio_exam "the ratio draw" 30 4920 60 130

  # --- Closed and opened again: the saved counts and the tick are back.
  close_box "$ratio"
  sleep 1
  setup_menu
  xdotool key Return
  sleep 1.5
  shot 15_ratio_reopened
  ratio=$(xdotool getwindowfocus)
  [ "$(client_area "$ratio")" = "$area" ] || fail "the ratio draw came back at another place"
  n=$(pixels "$out/15_ratio_reopened.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "the reopened total is not 100 ($n pixels)"
  for r in "$tickbox" "$box0" "$box5"; do
    n=$(setup_changed "$out/13_ratio_saved.png" "$out/15_ratio_reopened.png" $r)
    [ "$n" = 0 ] || fail "a saved count or the tick did not come back ($n pixels differ at $r)"
  done
  n=$(setup_changed "$out/11_ratio_opened.png" "$out/15_ratio_reopened.png" $box0)
  [ "$n" != 0 ] || fail "the first box shows its old count"
  close_box "$ratio"
  sleep 1
  setup_menu

  # --- Chapter practice over two ticked chapters.
  xdotool key Up Return            # 章节练习
  sleep 1.5
  shot 16_chapters
  local chapters lx ly rh row
  chapters=$(xdotool getwindowfocus)
  area=$(client_area "$chapters")
  # Lv at 1320, 2640 (frame and list) on a 10530 x 7710 window; rows 18 pixels apart.
  read -r lx ly _ _ <<<"$(setup_region "$area" 10530 7710 1320 2640 4335 2295)"
  ly=$(( ly + 10 )) rh=18
  xdotool mousemove $(( lx + 100 )) $(( ly + rh * 1 )) click 1   # 第二章, on its name
  sleep 0.3
  xdotool mousemove $(( lx + 12 )) $(( ly + rh * 3 )) click 1    # 第四章, on its tick box
  sleep 0.5
  shot 17_chapters_ticked
  for row in 0 1 2 3; do
    n=$(setup_changed "$out/16_chapters.png" "$out/17_chapters_ticked.png" $(( lx + 5 )) $(( ly + rh * row - 7 )) 14 14)
    case $row in
      1 | 3) [ "$n" -gt 5 ] || fail "chapter row $row is not ticked" ;;
      *) [ "$n" -lt 5 ] || fail "chapter row $row changed ($n pixels)" ;;
    esac
  done
  xdotool mousemove $(point "$area" 10530 7710 6960 5400 1215 375) click 1   # 确  定
  sleep 1
  xdotool search --onlyvisible --name "提示" >/dev/null 2>&1 && fail "OK refused the two ticked chapters"
  # The practice sheet: Picture5 at 30, 4920, its first cell at 80, 20.
  setup_exam_screen 18_chapter_practice "chapter practice" 30 4920 80 20
  sleep 0.5
  shot 19_chapters_back
  for row in 1 3; do
    n=$(setup_changed "$out/16_chapters.png" "$out/19_chapters_back.png" $(( lx + 5 )) $(( ly + rh * row - 7 )) 14 14)
    [ "$n" -lt 5 ] || fail "chapter row $row is still ticked after the practice ($n pixels)"
  done

  # The learner closes the set-up window, then the menu: the program ends.
  close_box "$chapters"
  sleep 1
  setup_menu
  close_box "$(xdotool search --onlyvisible --name Corvel)"
  expect_clean_end "$app" "closing the menu after the set-up windows"
}
