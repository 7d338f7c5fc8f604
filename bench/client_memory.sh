#!/usr/bin/env bash
# The memory of the real client: starts the built qelmar against hqsim and
# pagesim under an X server of its own, drives it as a user does ("独立行情",
# a code typed into the keyboard wizard, Return for the K-line chart, the
# help page from the menu bar) and prints its VmRSS and Pss, from
# /proc/PID/status and /proc/PID/smaps_rollup, at the login window, in the
# main window on the quote grid, on the K-line chart, and after one web page
# (with the web engine's helper processes counted apart).
# usage: bench/client_memory.sh <build folder>
set -uo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <build folder>" >&2; exit 2; }
build="$(cd "$1" 2>/dev/null && pwd)" || { echo "client_memory: no build folder $1" >&2; exit 2; }
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
for program in qelmar tools/sim/hqsim tools/sim/pagesim; do
  [ -x "$build/$program" ] || { echo "client_memory: $build/$program is missing; build it first" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "client_memory: xdotool is missing (scripts/setup installs it)" >&2; exit 2; }

# An X server of our own: the steps below are key presses and clicks.
if [ -z "${QELMAR_MEMORY_UNDER_X:-}" ]; then
  export QELMAR_MEMORY_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null && wait "$client_pid" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "client_memory: $*" >&2; exit 1; }

# Five free ports, and the build's resources with the sample's market sites,
# page address and trade sites (where nothing listens: the market start-up
# needs none) moved onto them, and the broker's id one whose menu bar has a
# help menu, the way to a web page without a trade login.
mapfile -t ports < <("$source_dir/scripts/free-ports" 5)
[ "${#ports[@]}" -eq 5 ] || fail "could not find five free ports"
cp -r "$build/resources" "$work/resources"
sed -i -e "s/Port=\"7709\"/Port=\"${ports[0]}\"/g" -e "s/Port=\"7711\"/Port=\"${ports[1]}\"/g" \
       -e "s/127\.0\.0\.1:7780/127.0.0.1:${ports[2]}/g" \
       -e "s/Port=\"7708\"/Port=\"${ports[3]}\"/g" -e "s/Port=\"7710\"/Port=\"${ports[4]}\"/g" \
       -e 's/QsId="66"/QsId="16"/' "$work/resources/eTrade.xml"
export QELMAR_RESOURCE_DIR="$work/resources"
export XDG_DATA_HOME="$work/data"

# Waits by the wall clock until the command succeeds.
wait_until() {
  local seconds="$1"; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

start_server() {
  local log="$1" line="$2"; shift 2
  "$@" >"$work/$log" 2>&1 &
  pids+=("$!")
  wait_until 15 grep -qF "$line" "$work/$log" || fail "$log did not start: $(cat "$work/$log")"
}
start_server hqsim-a.log "listening on 127.0.0.1:${ports[0]}" "$build/tools/sim/hqsim" --port "${ports[0]}"
start_server hqsim-b.log "listening on 127.0.0.1:${ports[1]}" "$build/tools/sim/hqsim" --port "${ports[1]}"
start_server pagesim.log "listening on 127.0.0.1:${ports[2]}" "$build/tools/sim/pagesim" --port "${ports[2]}" \
  --root "$source_dir/tools/sim/pages"

"$build/qelmar" >"$work/client.log" 2>&1 &
client_pid=$!

# The visible client window at least min_width wide, if any.
window_wider_than() {
  local min_width="$1" id WIDTH HEIGHT X Y SCREEN WINDOW
  for id in $(xdotool search --onlyvisible --pid "$client_pid" 2>/dev/null); do
    # A window may go between the search and the question.
    WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    if [ "$WIDTH" -ge "$min_width" ] && [ "$HEIGHT" -ge 100 ]; then
      echo "$id $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}
has_window() { window_wider_than "$1" >/dev/null; }

# The client's resident set and proportional set (MiB), and those of the
# engine's helper processes it started.
report() {
  local what="$1" rss pss helpers=0 helper_pss=0 pid
  rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$client_pid/status")"
  pss="$(awk '/^Pss:/ {print $2}' "/proc/$client_pid/smaps_rollup")"
  for pid in $(pgrep -P "$client_pid" 2>/dev/null); do
    for p in "$pid" $(pgrep -P "$pid" 2>/dev/null); do
      helpers=$((helpers + 1))
      helper_pss=$((helper_pss + $(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
    done
  done
  awk -v what="$what" -v rss="$rss" -v pss="$pss" -v helpers="$helpers" -v helper_pss="$helper_pss" 'BEGIN {
    printf "%-26s VmRSS %6.1f MiB  Pss %6.1f MiB  helper processes %d, Pss %6.1f MiB\n",
           what, rss / 1024, pss / 1024, helpers, helper_pss / 1024 }'
}
# With QELMAR_MEMORY_SHOTS set, the screen at each step goes there as <step>.png.
shot() {
  if [ -n "${QELMAR_MEMORY_SHOTS:-}" ]; then
    mkdir -p "$QELMAR_MEMORY_SHOTS" && import -window root "$QELMAR_MEMORY_SHOTS/$1.png"
  fi
}
# Lets the client settle: a few seconds after the last step's work.
settle() { sleep "${QELMAR_MEMORY_SETTLE:-3}"; }

wait_until 30 has_window 300 || fail "no login window: $(cat "$work/client.log")"
read -r login_id login_width _ <<<"$(window_wider_than 300)"
settle
report "login window"
shot login

# "独立行情", right of the middle of the form's lower edge.
xdotool mousemove --window "$login_id" $((login_width / 2 + 80)) 95 click 1
wait_until 60 has_window 1000 || fail "no main window after the market start-up: $(cat "$work/client.log")"
read -r main_id _ _ <<<"$(window_wider_than 1000)"
xdotool windowfocus --sync "$main_id" 2>/dev/null
settle
report "main window, quote grid"
shot grid

# The keyboard wizard takes the code; Return opens the stock screen, and there switches to the K-line chart.
xdotool type --delay 50 600000
sleep 1
xdotool key Return
sleep 2
xdotool key Return
settle
report "main window, K-line chart"
shot kline

# The help page: "帮助", the sixth menu of the bar, then its one item.
xdotool mousemove --window "$main_id" 208 8 click 1
sleep 1
xdotool key Down Return
sleep "${QELMAR_MEMORY_PAGE_WAIT:-8}"
report "after one web page"
shot web
