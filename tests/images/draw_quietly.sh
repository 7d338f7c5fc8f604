#!/bin/sh
# The image-drawing step prints nothing on a build machine without a desktop
# session (no runtime folder), and still says when it cannot write an image.
set -u
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/images"
fail() {
    cat "$work/log"
    echo "$1"
    exit 1
}
env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen "$tool" "$work/images" >"$work/log" 2>&1 || fail "the drawing failed"
[ ! -s "$work/log" ] || fail "the drawing printed the above"
[ -s "$work/images/login_bg.png" ] || fail "no image was drawn"
if env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen "$tool" "$work/missing" >"$work/log" 2>&1; then
    fail "drawing into a missing folder succeeded"
fi
grep -q "cannot write" "$work/log" || fail "drawing into a missing folder said nothing"
