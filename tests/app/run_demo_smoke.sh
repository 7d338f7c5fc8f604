#!/usr/bin/env bash
# The run command against a build: the simulators come up on the configured
# ports, the client finishes its launch, and Ctrl-C leaves no process behind;
# a taken port stops everything with a message naming it.
# usage: run_demo_smoke.sh <source folder> <build folder> <lsan suppressions>
set -uo pipefail
source_dir="$1"
build="$2"
export LSAN_OPTIONS="suppressions=$3${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
skip=77

command -v xvfb-run >/dev/null || { echo "xvfb-run is missing"; exit "$skip"; }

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
export QELMAR_RESOURCE_DIR="$work/resources"
export XDG_DATA_HOME="$work/data"
export QT_LOGGING_RULES="qelmar.ui.debug=true"
unset DISPLAY WAYLAND_DISPLAY

# The process ids of everything the demo runs from this build.
our_processes() {
  local pid exe
  for pid in $(pgrep -f "$build/(qelmar|tools/sim/hqsim|tools/sim/tradesim|tools/sim/pagesim)"); do
    exe="$(readlink "/proc/$pid/exe" 2>/dev/null)" || continue
    case "$exe" in "$build"/*) echo "$pid" ;; esac
  done
}

# Waits are measured by the wall clock: on a busy machine each poll takes
# longer than its sleep.
wait_for() {
  local text="$1" deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qF "$text" "$work/out.log" && return 0
    kill -0 "$demo_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The normal run. Job control, so that the demo does not start with SIGINT
# ignored, as a non-interactive shell's background jobs otherwise do.
set -m
"$source_dir/scripts/demo" "$build" >"$work/out.log" 2>&1 &
demo_pid=$!
for port in "${ports[2]}" "${ports[3]}"; do
  wait_for "hqsim listening on 127.0.0.1:$port" 20 || fail "no hqsim on $port"
done
wait_for "site 0 listening on 127.0.0.1:${ports[0]}" 20 || fail "no trade site 0"
wait_for "site 1 listening on 127.0.0.1:${ports[1]}" 20 || fail "no trade site 1"
wait_for "pagesim listening on 127.0.0.1:${ports[4]}" 20 || fail "no page server on ${ports[4]}"
wait_for "launch finished" 60 || fail "the client did not finish its launch"
started="$(our_processes)"
[ "$(echo "$started" | wc -w)" -ge 5 ] || fail "expected the client and four simulators, found: $started"
# An ended process may stay a zombie until init reaps it: that counts as gone.
running() { [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" | grep -q '^Z'; }
any_running() {
  local pid
  for pid in $started; do running "$pid" && { echo "$pid"; return 0; }; done
  return 1
}
kill -INT "$demo_pid"
deadline=$((SECONDS + 10))
while [ "$SECONDS" -lt "$deadline" ] && { kill -0 "$demo_pid" 2>/dev/null || any_running >/dev/null; }; do
  sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo still runs 10 s after Ctrl-C"
wait "$demo_pid"
status=$?
demo_pid=""
[ "$status" -eq 0 ] || [ "$status" -eq 130 ] || fail "exit status $status after Ctrl-C"
left="$(any_running)" && fail "process $left is still running 10 s after Ctrl-C"

# The first market port taken. The holder binds a port of its own choosing and
# holds it from the start; the configuration then names that port.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$work/held" &
holder_pid=$!
deadline=$((SECONDS + 10))
until [ -s "$work/held" ]; do
  kill -0 "$holder_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || fail "the port holder did not start"
  sleep 0.1
done
held="$(head -n 1 "$work/held")"
sed -i "s/Port=\"${ports[2]}\"/Port=\"$held\"/g" "$work/resources/eTrade.xml"
# A demo that starts anyway would run until stopped: give it a minute.
timeout 60 "$source_dir/scripts/demo" "$build" >"$work/out.log" 2>&1
status=$?
[ "$status" -ne 124 ] || fail "the demo ran with port $held taken"
kill -0 "$holder_pid" 2>/dev/null || fail "the port holder ended early"
[ "$status" -eq 1 ] || fail "exit status $status with port $held taken"
grep -qF "$held" "$work/out.log" || fail "no message names port $held"
left="$(our_processes)"
[ -z "$left" ] || fail "processes left: $left"
echo "PASS"
