#!/bin/sh
# Runs a test executable on a virtual X screen of 1280 × 800 with the openbox window manager, as a user's desktop
# frames and places windows. Exits 77 (skipped) where xvfb-run or openbox is missing.
# usage: on_screen.sh TEST_EXECUTABLE [ARGS...]
command -v xvfb-run >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 || {
    echo "xvfb-run or openbox missing: skipped"
    exit 77
}
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill $wm 2>/dev/null
    exit $status' on_screen "$@"
