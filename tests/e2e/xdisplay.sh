# Sourced by the end-to-end runs: a virtual X display of their own, and its orderly end.
#   start_display WIDTHxHEIGHT   sets DISPLAY and xvfb (the server's pid)
#   stop_display                 ends the server and waits until it is gone
# Xvfb picks a free display number itself (the machine is shared). A server that a run before
# this one is still tearing down can take the display's socket with it, so the display only
# counts as ready once a client has connected to it; else a new server is started.
start_display() {
  local size=$1 attempt number dfd
  for attempt in 1 2 3; do
    exec {dfd}<> <(:)
    Xvfb -displayfd "$dfd" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    number=""
    read -r -t 20 -u "$dfd" number || true
    exec {dfd}<&-
    if [ -n "$number" ]; then
      export DISPLAY=":$number"
      for _ in $(seq 100); do
        kill -0 "$xvfb" 2>/dev/null || break
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
    echo "xdisplay: Xvfb attempt $attempt did not give a usable display${number:+ (:$number)}" >&2
    stop_display
  done
  return 1
}
stop_display() {
  [ -n "${xvfb:-}" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}
