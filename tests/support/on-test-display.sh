#!/bin/sh
# Runs a test program on the X server that ./run test started (Xvfb), named
# by GANANCIAS_TEST_DISPLAY, through Qt's xcb platform. Without that server
# the test is skipped (exit status 77, ctest's SKIP_RETURN_CODE), and under
# CI (CI=true) it fails: there every test must run.
if [ -z "${GANANCIAS_TEST_DISPLAY:-}" ]; then
  echo "No X server for this test: GANANCIAS_TEST_DISPLAY is not set (./run test starts Xvfb)."
  if [ "$(printf '%s' "${CI:-}" | tr '[:upper:]' '[:lower:]')" = true ]; then
    exit 1
  fi
  exit 77
fi
DISPLAY=$GANANCIAS_TEST_DISPLAY QT_QPA_PLATFORM=xcb exec "$@"
