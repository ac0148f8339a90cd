#!/bin/sh
# Runs a test program on a virtual X display (Xvfb) of its own with a window
# manager (Openbox) running on it, so that windows are mapped, framed and
# activated as on a clerk's desktop. Without Xvfb or openbox the test is
# skipped (exit 77), except under CI=true, where that is a failure.
#
# The server chooses its display number itself (-displayfd): two of these
# tests started at the same moment by ctest -j never race for one number,
# as "xvfb-run -a" does (one of them then failed to start its server).
missing=""
command -v Xvfb >/dev/null 2>&1 || missing="Xvfb"
command -v openbox >/dev/null 2>&1 || missing="$missing openbox"
if [ -n "$missing" ]; then
  if [ "$(printf %s "${CI:-}" | tr '[:upper:]' '[:lower:]')" = "true" ]; then
    echo "Missing for the desktop tests: $missing" >&2
    exit 1
  fi
  echo "Skipped: $missing not installed (./run test installs them)" >&2
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/ganancias-wm.XXXXXX") || exit 1
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/server.log" 2>&1 &
xvfb=$!
i=0
while [ $i -lt 300 ] && [ ! -s "$dir/display" ] && kill -0 "$xvfb" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
if [ ! -s "$dir/display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "The virtual X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
export DISPLAY

openbox --sm-disable >"$dir/openbox.log" 2>&1 &
wm=$!
# The manager takes the screen before the first window is mapped.
i=0
while [ $i -lt 10 ] && kill -0 "$wm" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
if ! kill -0 "$wm" 2>/dev/null; then
  echo "The window manager did not start:" >&2
  cat "$dir/openbox.log" >&2
  wm=""
  exit 1
fi

"$@"
status=$?
exit $status
