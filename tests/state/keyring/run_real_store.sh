#!/bin/sh
# Runs the credential store checks against a real secret service: a private
# D-Bus session with gnome-keyring, all in a temporary home. The keyring is
# created and unlocked by an empty password line (empty input would make it
# prompt for one). Then a second session starts gnome-keyring as the bus does
# on demand, with no keyring: no call may start the desktop's prompt for a
# new one. Exit 77 (skipped) when the tools are missing.
set -eu
probe="$1"
for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
    printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    "$1" write "$2" && "$1" read "$2"
' sh "$probe" "$work/proxy.arch"

export XDG_DATA_HOME="$work/data-without-keyring"
mkdir -p "$XDG_DATA_HOME"
status=0
dbus-run-session -- "$probe" nodefault "$work/none.arch" 2>"$work/bus.log" || status=$?
if [ "$status" -ne 0 ] || grep -q "org.gnome.keyring.SystemPrompter" "$work/bus.log"; then
    cat "$work/bus.log"
    echo "without a default keyring: exit $status, a keyring prompt was started or the store misbehaved"
    exit 1
fi
