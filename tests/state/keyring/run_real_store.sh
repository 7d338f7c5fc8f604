#!/bin/sh
# Runs the credential store check against a real secret service: a private
# D-Bus session with gnome-keyring, all in a temporary home. The keyring is
# created and unlocked by an empty password line (empty input would make it
# prompt for one). Exit 77 (skipped) when the tools are missing.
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
