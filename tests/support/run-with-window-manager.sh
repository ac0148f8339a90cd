#!/bin/sh
# Runs a test program on a virtual X display (Xvfb) with a window manager
# (Openbox) running on it, so that windows are mapped, framed and activated
# as on a clerk's desktop. Without xvfb-run or openbox the test is skipped
# (exit 77), except under CI=true, where that is a failure.
missing=""
command -v xvfb-run >/dev/null 2>&1 || missing="xvfb-run"
command -v openbox >/dev/null 2>&1 || missing="$missing openbox"
if [ -n "$missing" ]; then
  if [ "$(printf %s "${CI:-}" | tr '[:upper:]' '[:lower:]')" = "true" ]; then
    echo "Missing for the desktop tests: $missing" >&2
    exit 1
  fi
  echo "Skipped: $missing not installed (./run test installs them)" >&2
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The manager takes the screen before the first window is mapped.
  i=0
  while [ $i -lt 10 ] && kill -0 $wm 2>/dev/null; do
    sleep 0.1
    i=$((i + 1))
  done
  if ! kill -0 $wm 2>/dev/null; then
    echo "The window manager did not start." >&2
    exit 1
  fi
  "$@"
  status=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $status
' sh "$@"
