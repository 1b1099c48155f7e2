# Sourced by the end-to-end runs: a virtual X display of their own, its orderly end, and waits
# for what a run needs to see. A run never waits a fixed time: it looks again every tenth of a
# second until the thing is there or the deadline passes. The deadline is generous (a machine
# busy with other builds and test runs is slow, a sanitizer build more so); E2E_DEADLINE, in
# seconds, sets it.
#   start_display WIDTHxHEIGHT     sets DISPLAY and xvfb (the server's pid)
#   stop_display                   ends the server and waits until it is gone
#   wait_until COMMAND...          true once COMMAND succeeds, false at the deadline
#   wait_for_window NAME           true once a visible window of that name is there
#   window_named NAME              the first visible window of that name, once there
#   wait_window_gone WINDOW        true once the window is no longer shown
#   wait_focus WINDOW              true once the window holds the input focus
#   wait_focus_off WINDOW          the focused window, once it is another one than WINDOW
#   start_openbox FLAG LOG         openbox on the display, once it has finished starting: sets wm
#   shot_settled FILE              a screenshot, once two taken one after the other are alike
#   display_state                  a line on the server's state, for a failure's message
#   read_run_options NAME ARGS...  the runs' options: --wm sets use_wm=1 (under openbox),
#                                  --size WIDTHxHEIGHT sets size (default 1024x768)
#   E2E_DEADLINE                   the deadline of every wait, in seconds (default 120)
# Xvfb picks a free display number itself (the machine is shared) and writes it on a pipe only
# once it listens, so no two runs share a display. A server that a run before this one is still
# tearing down can take the display's socket with it, so the display only counts as ready once
# a client has connected to it; else a new server is started.
: "${E2E_DEADLINE:=120}"

read_run_options() {
  local name=$1
  shift
  use_wm=0 size=1024x768
  while [ $# -gt 0 ]; do
    case "$1" in
      --wm) use_wm=1 ;;
      --size) size=$2; shift ;;
      *) echo "$name: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
}

wait_until() {
  local deadline=$(( SECONDS + E2E_DEADLINE ))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
start_display() {
  local size=$1 attempt number dfd log=/dev/null
  if [ -n "${out:-}" ]; then log="$out/xvfb.log"; : >"$log"; fi
  for attempt in 1 2 3; do
    exec {dfd}<> <(:)
    # -noreset: the server stays as it is when its last client leaves, as between two starts of
    # the program in a bare run, rather than start over while the next one connects. What the
    # server says goes to xvfb.log in the run's output folder, if the run has one.
    Xvfb -displayfd "$dfd" -screen 0 "${size}x24" -nolisten tcp -noreset >>"$log" 2>&1 &
    xvfb=$!
    number=""
    read -r -t "$E2E_DEADLINE" -u "$dfd" number || true
    exec {dfd}<&-
    if [ -n "$number" ]; then
      export DISPLAY=":$number"
      # A server that ended while it was being waited for (another one took its display at the
      # same moment) gives no display: start a new one rather than hand a dead one on.
      wait_until _display_answers && kill -0 "$xvfb" 2>/dev/null && xdpyinfo >/dev/null 2>&1 && return 0
    fi
    echo "xdisplay: Xvfb attempt $attempt did not give a usable display${number:+ (:$number)}" >&2
    stop_display
  done
  return 1
}
# Openbox announces itself on the root window early in its start, before it handles the windows
# that clients map: a window mapped in between is never managed, and stays unmapped. So a run
# goes on only once openbox has run its start-up command, which it does when fully started. One
# that ends before that is started again (twice at most); what it says goes to LOG.
_wm_started() { [ -f "$wm_flag" ] || ! kill -0 "$wm" 2>/dev/null; }
start_openbox() {
  local attempt
  wm_flag=$1
  for attempt in 1 2 3; do
    rm -f "$wm_flag"
    openbox --sm-disable --startup "touch $wm_flag" >>"$2" 2>&1 &
    wm=$!
    wait_until _wm_started && [ -f "$wm_flag" ] && return 0
    echo "xdisplay: openbox attempt $attempt did not start ($(display_state))" >&2
    kill "$wm" 2>/dev/null || true
  done
  return 1
}
_display_answers() {
  kill -0 "$xvfb" 2>/dev/null || return 0   # the server is gone: stop looking, the caller checks
  xdpyinfo >/dev/null 2>&1
}
stop_display() {
  [ -n "${xvfb:-}" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

# For a failure's message: whether the run's X server still runs and can still be reached, and
# if it can, the names of the windows shown; the screen goes to failed.png in the output folder.
display_state() {
  if [ -z "${xvfb:-}" ]; then echo "no X server started"
  elif ! kill -0 "$xvfb" 2>/dev/null; then echo "the X server of $DISPLAY has ended"
  elif ! xdpyinfo >/dev/null 2>&1; then echo "the X server of $DISPLAY runs but takes no new client"
  else
    local w names=""
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      names+="${names:+ | }$(xdotool getwindowname "$w" 2>/dev/null)"
    done
    [ -n "${out:-}" ] && import -window root "$out/failed.png" 2>/dev/null
    echo "the X server of $DISPLAY runs; windows shown: ${names:-none}"
  fi
}
_visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_for_window() { wait_until _visible "$1"; }
window_named() {
  wait_for_window "$1" || return 1
  xdotool search --onlyvisible --name "$1" | head -n 1
}
_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
wait_window_gone() { wait_until _gone "$1"; }
_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_focus() { wait_until _focused "$1"; }
_focus_moved() {
  local f
  f=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ -n "$f" ] && [ "$f" != "$1" ] && [ "$f" -gt 1 ] && _shown "$f"
}
_shown() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
wait_focus_off() {
  wait_until _focus_moved "$1" || return 1
  xdotool getwindowfocus
}
# Two screenshots a moment apart that are alike: the windows have drawn themselves. Alike is
# fewer than 2,000 pixels apart, as an exam clock's digits or a blinking caret may change
# between the two; a window drawn or taken away changes far more. The screenshots are taken
# uncompressed, and two alike byte for byte need no image comparison; only the one kept is
# written as a PNG.
_settled() {
  local apart
  import -window root "$1.now.ppm"
  if [ -f "$1.last.ppm" ]; then
    if cmp -s "$1.now.ppm" "$1.last.ppm"; then return 0; fi
    apart=$(compare -metric AE "$1.now.ppm" "$1.last.ppm" null: 2>&1) || true
    awk -v n="$apart" 'BEGIN { exit !(n != "" && n + 0 < 2000) }' && return 0
  fi
  mv "$1.now.ppm" "$1.last.ppm"
  return 1
}
shot_settled() {
  rm -f "$1.now.ppm" "$1.last.ppm"
  wait_until _settled "$1"
  local ok=$?
  # The last screenshot is kept either way: the settled screen, or what a failure saw.
  if [ -f "$1.now.ppm" ]; then convert "$1.now.ppm" "$1"; elif [ -f "$1.last.ppm" ]; then convert "$1.last.ppm" "$1"; fi
  rm -f "$1.now.ppm" "$1.last.ppm"
  return $ok
}
