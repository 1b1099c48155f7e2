# Chapter practice and the ratio draw, end to end; sourced by learner_run.sh, whose staged
# program folder, display and helpers (start_program, menu_ready, client_area, point, close_box,
# pixels, shot, exam_screen_drawn, expect_clean_end) and the waits of xdisplay.sh it uses. One run of the program, ended the learner's way:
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
setup_only_menu() { [ "$(xdotool search --onlyvisible --name Corvel | wc -l)" = 1 ]; }
setup_menu() {
  wait_until setup_only_menu || fail "more than the menu is open after a set-up window was closed"
  activate "$(xdotool search --onlyvisible --name Corvel)"
}

# A window closed with its close box, once it is gone. A window that is still there after ten
# seconds is asked again, as a learner clicks the close box again when nothing happens (once, on
# a loaded machine, a practice exam screen stayed open after its close; the cause is not found).
setup_close() {  # window what
  local deadline=$(( SECONDS + E2E_DEADLINE ))
  close_box "$1"
  until E2E_DEADLINE=10 wait_window_gone "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$2 did not close"
    echo "learner_run: $2 still shown ten seconds after its close box; closing it again" >&2
    close_box "$1"
  done
}

# Pixels of a colour in a region, on a screenshot taken until there are more than a least.
setup_shows() {  # shot colour least x y w h
  import -window root "$out/$1.png"
  [ "$(pixels "$out/$1.png" "$2" "$4" "$5" "$6" "$7")" -gt "$3" ]
}

# Clicks into a count box of the ratio draw (Frame1 at 840, 1560) and types over its text.
setup_count() {  # area row digits
  local top=$(( $2 == 5 ? 1560 + 2400 : 1560 + 570 + 360 * $2 ))
  xdotool mousemove $(point "$1" 10215 7350 3600 "$top" 360 315) click 1
  xdotool key End shift+Home
  xdotool type --delay 50 "$3"
}

# The exam screen, once the loading run has opened it over the set-up window: its first cell
# must be highlighted; then it is closed.
setup_exam_screen() {  # shot name, what, set-up window, frame left, frame top, cell left, cell top
  local exam
  exam=$(exam_screen_drawn "$@")
  setup_close "$exam" "$2: the exam screen"
}

# The settings file holds every count and the tick once it is written.
setup_saved() {
  local kv
  for kv in Bl0=15 Bl1=20 Bl5=5 Bl=1; do
    grep -aq "^$kv"$'\r'"\?$" "$stage/VQini.ini" || return 1
  done
}
# The chapter rows ticked in a screenshot against the first one, taken until rows 1 and 3 are.
setup_ticked() {
  import -window root "$out/17_chapters_ticked.png"
  local row
  for row in 1 3; do
    [ "$(setup_changed "$out/16_chapters.png" "$out/17_chapters_ticked.png" $(( lx + 5 )) $(( ly + rh * row - 7 )) 14 14)" -gt 5 ] || return 1
  done
}
setup_tick_shown() {
  import -window root "$out/13_ratio_saved.png"
  [ "$(setup_changed "$out/11_ratio_opened.png" "$out/13_ratio_saved.png" $tickbox)" -gt 10 ]
}

play_setup_modes() {
  local green="rgb(17,152,22)" darkred="rgb(152,17,22)"
  local ratio area status tickbox box0 box5 n

  start_program
  menu_ready " for the set-up windows"
  # --- Ratio draw: the delivered counts, two typed, saved with the tick, drawn.
  xdotool key Down Return Return   # 载客车类, 比率抽题: the highlight stays on the second entry
  ratio=$(wait_focus_off "$menu") || fail "the ratio draw did not open"
  shot 11_ratio_opened
  area=$(client_area "$ratio")
  status=$(setup_region "$area" 10215 7350 1080 4680 5535 255)
  tickbox=$(setup_region "$area" 10215 7350 3600 4320 255 255)
  box0=$(setup_region "$area" 10215 7350 3600 2130 360 315)
  box5=$(setup_region "$area" 10215 7350 3600 3960 360 315)
  n=$(pixels "$out/11_ratio_opened.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "the ratio draw does not open at a total of 100 ($n pixels)"
  setup_count "$area" 0 15
  wait_until setup_shows 12_ratio_95 "$darkred" 50 $status || fail "a total of 95 is not shown in dark red"
  shot 12_ratio_95
  setup_count "$area" 5 5
  wait_until setup_shows 13_ratio_saved "$green" 50 $status || fail "15 + 4 x 20 + 5 is not shown as 100"
  xdotool mousemove $(point "$area" 10215 7350 3600 4320 210 255) click 1   # 打勾保存设置
  wait_until setup_tick_shown || fail "the save tick is not shown"
  shot 13_ratio_saved
  n=$(pixels "$out/13_ratio_saved.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "15 + 4 x 20 + 5 is not shown as 100 once saved ($n pixels)"
  wait_until setup_saved || fail "the settings file does not hold Bl0=15 Bl1=20 Bl5=5 Bl=1"
  xdotool mousemove $(point "$area" 10215 7350 7320 4800 1215 375) click 1   # 确  定
  setup_exam_screen 14_ratio_exam "the ratio draw" "$ratio" 30 4920 60 130

  # --- Closed and opened again: the saved counts and the tick are back.
  setup_close "$ratio" "the ratio draw"
  setup_menu
  menu=$(xdotool search --onlyvisible --name Corvel)
  xdotool key Return
  ratio=$(wait_focus_off "$menu") || fail "the ratio draw did not open again"
  shot 15_ratio_reopened
  [ "$(client_area "$ratio")" = "$area" ] || fail "the ratio draw came back at another place"
  n=$(pixels "$out/15_ratio_reopened.png" "$green" $status)
  [ "$n" -gt 50 ] || fail "the reopened total is not 100 ($n pixels)"
  for r in "$tickbox" "$box0" "$box5"; do
    n=$(setup_changed "$out/13_ratio_saved.png" "$out/15_ratio_reopened.png" $r)
    [ "$n" = 0 ] || fail "a saved count or the tick did not come back ($n pixels differ at $r)"
  done
  n=$(setup_changed "$out/11_ratio_opened.png" "$out/15_ratio_reopened.png" $box0)
  [ "$n" != 0 ] || fail "the first box shows its old count"
  setup_close "$ratio" "the ratio draw"
  setup_menu

  # --- Chapter practice over two ticked chapters.
  xdotool key Up Return            # 章节练习
  local chapters lx ly rh row
  chapters=$(wait_focus_off "$menu") || fail "chapter practice did not open"
  shot 16_chapters
  area=$(client_area "$chapters")
  # Lv at 1320, 2640 (frame and list) on a 10530 x 7710 window; rows 18 pixels apart.
  read -r lx ly _ _ <<<"$(setup_region "$area" 10530 7710 1320 2640 4335 2295)"
  ly=$(( ly + 10 )) rh=18
  xdotool mousemove $(( lx + 100 )) $(( ly + rh * 1 )) click 1   # 第二章, on its name
  xdotool mousemove $(( lx + 12 )) $(( ly + rh * 3 )) click 1    # 第四章, on its tick box
  wait_until setup_ticked || fail "chapter rows 1 and 3 are not ticked"
  shot 17_chapters_ticked
  for row in 0 1 2 3; do
    n=$(setup_changed "$out/16_chapters.png" "$out/17_chapters_ticked.png" $(( lx + 5 )) $(( ly + rh * row - 7 )) 14 14)
    case $row in
      1 | 3) [ "$n" -gt 5 ] || fail "chapter row $row is not ticked" ;;
      *) [ "$n" -lt 5 ] || fail "chapter row $row changed ($n pixels)" ;;
    esac
  done
  xdotool mousemove $(point "$area" 10530 7710 6960 5400 1215 375) click 1   # 确  定
  # The practice sheet: Picture5 at 30, 4920, its first cell at 80, 20. A refusal of the two
  # ticked chapters would come as a message instead.
  setup_exam_screen 18_chapter_practice "chapter practice" "$chapters" 30 4920 80 20
  shot 19_chapters_back
  for row in 1 3; do
    n=$(setup_changed "$out/16_chapters.png" "$out/19_chapters_back.png" $(( lx + 5 )) $(( ly + rh * row - 7 )) 14 14)
    [ "$n" -lt 5 ] || fail "chapter row $row is still ticked after the practice ($n pixels)"
  done

  # The learner closes the set-up window, then the menu: the program ends.
  setup_close "$chapters" "chapter practice"
  setup_menu
  close_box "$(xdotool search --onlyvisible --name Corvel)"
  expect_clean_end "$app" "closing the menu after the set-up windows"
}
