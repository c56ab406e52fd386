#!/usr/bin/env bash
# The program on a real X display shows its main window, captioned and with its client area of 662x460.
set -u
program=${1:?usage: window_on_display.sh PROGRAM}
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run through scripts/test-session"
  exit 77
fi
config=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$config"' EXIT
start() {
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb "$program" >"$config/out.txt" 2>&1 &
  pid=$!
}
start
for attempt in $(seq 1 100); do
  info=$(xwininfo -name Quillmere 2>/dev/null) && break
  # The virtual display has once refused a connection for a moment: that is the display's, not the
  # program's, so the program is started once more.
  if [ "$attempt" -lt 50 ] && ! kill -0 "$pid" 2>/dev/null && grep -q "could not connect to display" "$config/out.txt"; then
    echo "the display refused the connection; starting again"
    start
  fi
  sleep 0.1
done
if [ -z "${info:-}" ]; then
  echo "no window named Quillmere appeared"; cat "$config/out.txt"; exit 1
fi
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
echo "window: ${width}x${height}"
[ "$width" = 662 ] && [ "$height" = 460 ]
