#!/usr/bin/env bash
# The run command against a build: the simulators come up on the configured
# ports, the client finishes its launch, and after Ctrl-C, or after the client
# ends by itself, no process the demo started is left: neither the client,
# the web engine's processes, the simulators and the X server, nor the session
# bus with the keyring and accessibility daemons it starts. The web page
# shows, and the main window's menu row stays painted whether the settings
# and status sheets came before the page or after it. Without debug
# logging the web engine, the bus and those daemons keep their messages out of
# the terminal, and no start warns of a missing runtime folder. A taken port
# stops everything with a message naming it.
# usage: run_demo_smoke.sh <source folder> <build folder> <lsan suppressions>
set -uo pipefail
source_dir="$1"
build="$2"
export LSAN_OPTIONS="suppressions=$3${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
skip=77

for tool in xvfb-run dbus-run-session dbus-send xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit "$skip"; }
done

work="$(mktemp -d)"
holder_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill -TERM "$demo_pid" 2>/dev/null
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out.log" ] && cat "$work/out.log"; exit 1; }

# Five free ports, and the build's resources with the sample's four local
# ports and its page address moved onto them.
mapfile -t ports < <("$source_dir/scripts/free-ports" 5)
[ "${#ports[@]}" -eq 5 ] || fail "could not find five free ports"
cp -r "$build/resources" "$work/resources"
sed -i -e "s/Port=\"7708\"/Port=\"${ports[0]}\"/g" -e "s/Port=\"7710\"/Port=\"${ports[1]}\"/g" \
       -e "s/Port=\"7709\"/Port=\"${ports[2]}\"/g" -e "s/Port=\"7711\"/Port=\"${ports[3]}\"/g" \
       -e "s/127\.0\.0\.1:7780/127.0.0.1:${ports[4]}/g" "$work/resources/eTrade.xml"
# Broker 16's help menu opens the web pane on the page server: the runs
# below start the web engine through it, as a customer would.
sed -i 's/QsId="[0-9]*"/QsId="16"/' "$work/resources/eTrade.xml"
export QELMAR_RESOURCE_DIR="$work/resources"
export XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS

# Every process a demo started carries its mark in its environment, also one
# that left the demo's process tree or group (as a daemon does). The web
# engine's processes write their titles over their environment: they are
# known by the client's session, noted while the client runs. A zombie is
# gone: it stays only until init reaps it.
mark="QELMAR_DEMO_SMOKE=$$-$RANDOM"
marked() {
  {
    grep -lzx -- "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
    [ -s "$work/sessions" ] &&
      ps -e -o pid=,sid=,stat= | awk 'NR == FNR { s[$1]; next } ($2 in s) && $3 !~ /^Z/ { print $1 }' "$work/sessions" -
  } | sort -un
}
note_session() { ps -o sid= -p "$1" | tr -d ' ' >>"$work/sessions"; }
described() { local pids; pids="$(marked | paste -sd,)"; [ -z "$pids" ] || ps -o pid=,args= -p "$pids"; }
exe_of() { readlink "/proc/$1/exe" 2>/dev/null; }
client_of_demo() {
  local pid
  for pid in $(marked); do [ "$(exe_of "$pid")" = "$build/qelmar" ] && { echo "$pid"; return 0; }; done
  return 1
}
env_of() { tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | sed -n "s/^$2=//p"; }
bus_of() { env_of "$1" DBUS_SESSION_BUS_ADDRESS; }
client_has_bus() { local client; client="$(client_of_demo)" && [ -n "$(bus_of "$client")" ]; }

# Waits are measured by the wall clock: on a busy machine each poll takes
# longer than its sleep.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
logged() { grep -qF "$1" "$work/out.log"; }
demo_running() { kill -0 "$demo_pid" 2>/dev/null; }
wait_for() { wait_until "$2" logged "$1" || return 1; }
nothing_marked() { [ -z "$(marked)" ]; }
demo_gone() { ! demo_running && nothing_marked; }

# Starts the demo (with job control, so that it does not start with SIGINT
# ignored, as a non-interactive shell's background jobs otherwise do) and
# waits for its simulators. Arguments: environment settings for the demo.
start_demo() {
  set -m
  env "$@" "${mark}" "$source_dir/scripts/demo" "$build" >"$work/out.log" 2>&1 &
  demo_pid=$!
  set +m
  for port in "${ports[2]}" "${ports[3]}"; do
    wait_for "hqsim listening on 127.0.0.1:$port" 20 || fail "no hqsim on $port"
  done
  wait_for "site 0 listening on 127.0.0.1:${ports[0]}" 20 || fail "no trade site 0"
  wait_for "site 1 listening on 127.0.0.1:${ports[1]}" 20 || fail "no trade site 1"
  wait_for "pagesim listening on 127.0.0.1:${ports[4]}" 20 || fail "no page server on ${ports[4]}"
}

# Has the client's session bus start the keyring and the accessibility bus,
# as the client does when it keeps a password or an assistive tool asks, and
# checks that everything expected runs.
start_daemons() {
  local client bus args
  client="$(client_of_demo)" || fail "no client process"
  bus="$(bus_of "$client")"
  [[ "$bus" == unix:* ]] || fail "the client has no session bus of its own: \"$bus\""
  DBUS_SESSION_BUS_ADDRESS="$bus" timeout 30 dbus-send --session --print-reply --dest=org.freedesktop.secrets \
    /org/freedesktop/secrets org.freedesktop.DBus.Peer.Ping >/dev/null || fail "the keyring did not start on the bus"
  DBUS_SESSION_BUS_ADDRESS="$bus" timeout 30 dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
  args="$(described)"
  for expected in "$build/qelmar" "$build/tools/sim/hqsim" "$build/tools/sim/tradesim" "$build/tools/sim/pagesim" \
                  Xvfb dbus-daemon gnome-keyring-daemon at-spi-bus-launcher; do
    grep -qF -- "$expected" <<<"$args" || fail "$expected is not running; the demo's processes: $args"
  done
}

# The web engine's processes run from the client's window: every renderer.
renderer_running() { described | grep -q -- "--type=renderer"; }
# Whether the screen's pixels at the given points ("x,y" each: pixels, or
# fractions of the screen's width and height where written with a point) are
# all white (white) or none black (painted).
screen_is() {
  local want="$1"; shift
  xwd -root -silent | python3 -c '
import struct, sys
want, points = sys.argv[1], [p.split(",") for p in sys.argv[2:]]
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
size, width, height, order, bpp, line, masks, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[14:17], h[19]
def pixel(x, y):
    at = size + 12 * ncolors + y * line + x * bpp // 8
    v = int.from_bytes(d[at:at + bpp // 8], "little" if order == 0 else "big")
    return [v & m for m in masks]
def at(v, size):
    return int(size * float(v)) if "." in v else int(v)
def ok(x, y):
    p = pixel(at(x, width), at(y, height))
    return all(c == m for c, m in zip(p, masks)) if want == "white" else any(p)
sys.exit(0 if bpp == 32 and all(ok(x, y) for x, y in points) else 1)' "$want" "$@"
}
# The web area's middle and lower right are white, as the page (black text on
# white) paints them; the quote grid is black there.
page_painted() { screen_is white 0.5,0.5 0.75,0.75; }
# The main window's menu row, across the window, is painted: not black.
menu_row_painted() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)" || return 1
  local points=() percent
  for percent in 5 25 50 75 95; do points+=("$((X + WIDTH * percent / 100)),$((Y + 8))"); done
  screen_is painted "${points[@]}"
}
# Whether a visible window is named so; it goes into $window. Polled rather
# than searched with --sync: a window closing during the search ends xdotool
# with an X error.
visible_window() { window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)"; [ -n "$window" ]; }
window_gone() { ! visible_window "$1"; }
# The main window's menu at the given index (0 "系统"; -1 the last, 帮助, reached
# by going left from the first, which opens it on its first entry), then its
# entry at the given index. Retried: a key may come before its menu opens. The
# rest: what shows that it was chosen.
choose() {
  local menu="$1" entry="$2" attempt keys=() downs i
  shift 2
  downs=$((entry + 1))
  if [ "$menu" -lt 0 ]; then
    keys+=(key Left sleep 0.5)
    downs="$entry"
  fi
  for ((i = 0; i < downs; i++)); do keys+=(key Down); done
  for attempt in 1 2 3 4 5; do
    xdotool mousemove --window "$main" 20 8 click 1 sleep 1 "${keys[@]}" key Return
    wait_until 20 "$@" && return 0
    xdotool key Escape Escape
  done
  return 1
}
# The settings and the status sheets over the main window, each opened from
# "系统" and closed with Escape.
open_sheets() {
  choose 0 0 visible_window "系统设置" || fail "系统设置… did not open"
  xdotool key Escape
  wait_until 20 window_gone "系统设置" || fail "系统设置 did not close on Escape"
  choose 0 1 visible_window "系统状态" || fail "系统状态… did not open"
  xdotool key Escape
  wait_until 20 window_gone "系统状态" || fail "系统状态 did not close on Escape"
}
# Does what a customer does: "独立行情" in the login window, then in the main
# window the settings and status sheets before the first web page (with
# "sheets first") or after it, and the help menu's page; then waits until the
# page is painted, and checks that the menu row is painted with a menu open
# and after it closed.
use_client() {
  local order="$1" client login window
  client="$(client_of_demo)" || fail "no client process"
  note_session "$client"
  DISPLAY="$(env_of "$client" DISPLAY)" XAUTHORITY="$(env_of "$client" XAUTHORITY)"
  export DISPLAY XAUTHORITY
  wait_until 60 visible_window "Qelmar" || fail "no login window"
  login="$window"
  # The centre of "独立行情" in the login window.
  xdotool mousemove --window "$login" 329 94 click 1
  wait_until 60 visible_window "沪深" || fail "no main window after 独立行情"
  main="$window"
  [ "$order" = "sheets first" ] && open_sheets
  choose -1 0 renderer_running || fail "the help menu did not open the web page"
  wait_until 90 page_painted || fail "the web page was not painted"
  [ "$order" = "sheets first" ] || open_sheets
  wait_until 20 menu_row_painted || fail "the menu row is black after the web page ($order)"
  xdotool mousemove --window "$main" 20 8 click 1 sleep 1
  menu_row_painted || fail "the menu row is black with a menu open ($order)"
  xdotool key Escape
  sleep 1
  menu_row_painted || fail "the menu row is black after a menu closed ($order)"
  unset DISPLAY XAUTHORITY
}

# Ctrl-C, with debug logging on as a developer would run it: the web engine
# then reports its start.
start_demo QT_LOGGING_RULES="qelmar.ui.debug=true"
wait_for "launch finished" 60 || fail "the client did not finish its launch"
use_client "page first"
for gl in "makeCurrent" "QRhiGles2"; do logged "$gl" && fail "the terminal shows \"$gl\""; done
wait_for "qt.webenginecontext" 30 || fail "the web engine's start is not reported with debug logging on"
start_daemons
kill -INT "$demo_pid"
wait_until 10 demo_gone
demo_running && fail "the demo still runs 10 s after Ctrl-C"
wait "$demo_pid"
status=$?
demo_pid=""
[ "$status" -eq 0 ] || [ "$status" -eq 130 ] || fail "exit status $status after Ctrl-C"
nothing_marked || fail "left running 10 s after Ctrl-C: $(described)"

# The client ends by itself; without debug logging.
start_demo -u QT_LOGGING_RULES
wait_until 60 client_has_bus || fail "the client did not start"
use_client "sheets first"
start_daemons
kill -TERM "$(client_of_demo)"
wait_until 10 demo_gone || fail "left running 10 s after the client ended: $(described)"
wait "$demo_pid"
demo_pid=""
for chatter in "XDG_RUNTIME_DIR" "dbus-daemon[" "gnome-keyring" "discover_other_daemon" "** Message" \
               "qt.webenginecontext" "Init Parameters" "GL Type" ":ERROR:" ":WARNING:" \
               "makeCurrent" "QRhiGles2" "OpenGL"; do
  logged "$chatter" && fail "the terminal shows \"$chatter\""
done

# The first market port taken. The holder binds a port of its own choosing and
# holds it from the start; the configuration then names that port.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$work/held" &
holder_pid=$!
deadline=$((SECONDS + 60))
until [ -s "$work/held" ]; do
  kill -0 "$holder_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || fail "the port holder did not start"
  sleep 0.1
done
held="$(head -n 1 "$work/held")"
sed -i "s/Port=\"${ports[2]}\"/Port=\"$held\"/g" "$work/resources/eTrade.xml"
# A demo that starts anyway would run until stopped: give it a minute.
env "$mark" timeout 60 "$source_dir/scripts/demo" "$build" >"$work/out.log" 2>&1
status=$?
[ "$status" -ne 124 ] || fail "the demo ran with port $held taken"
kill -0 "$holder_pid" 2>/dev/null || fail "the port holder ended early"
[ "$status" -eq 1 ] || fail "exit status $status with port $held taken"
grep -qF "$held" "$work/out.log" || fail "no message names port $held"
nothing_marked || fail "processes left: $(described)"
echo "PASS"
