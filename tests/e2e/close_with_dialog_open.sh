#!/usr/bin/env bash
# Closing the main window through the window system ends the program, with its settings saved, whichever
# of the three dialogs is open: each is opened on a real X display, a check box of the main window is
# ticked, and the main window gets the close request a window manager sends (a WM_DELETE_WINDOW client
# message). Every dialog is tried several times, as the windows go down in no set order.
set -u
program=${1:?usage: close_with_dialog_open.sh PROGRAM WM-DELETE-WINDOW-HELPER [TRIES]}
close_request=${2:?usage: close_with_dialog_open.sh PROGRAM WM-DELETE-WINDOW-HELPER [TRIES]}
tries=${3:-10}
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run through scripts/test-session"
  exit 77
fi
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Places in the main window's client area (it has no frame on a display without a window manager).
complex_box="23 341"   # the check box "komplexe Dokumente"
add_button="604 105"   # "&Hinzufügen"
banner="50 30"         # the banner, which opens the info dialog

# Waits up to ten seconds for a shown window of the program with exactly this name; prints its id.
window_of() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && echo "$id" && return
    sleep 0.05
  done
}

# Ends the program of a failed try, if it still runs, and says why the try failed.
give_up() {
  echo "$dialog, try $n: $1"
  [ -n "$2" ] && cat "$2"
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
  fi
  return 1
}

# One try: start, tick, open the dialog, close the main window; then the program must have ended with
# status 0 and the settings file must hold the ticked box.
try() {
  local config main status=0
  config=$(mktemp -d "$work/config.XXXXXX")
  for _ in 1 2; do
    XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb "$program" >"$config/out.txt" 2>&1 &
    pid=$!
    main=$(window_of Quillmere)
    [ -n "$main" ] && break
    # The virtual display has once refused a connection for a moment: that is the display's, not the
    # program's, so the program is started once more.
    if kill -0 "$pid" 2>/dev/null || ! grep -q "could not connect to display" "$config/out.txt"; then break; fi
  done
  [ -n "$main" ] || give_up "no main window appeared" "$config/out.txt" || return 1
  xdotool mousemove --window "$main" $complex_box click 1
  case $dialog in
    "Ordner und Dateien") xdotool mousemove --window "$main" $add_button click 1 ;;
    # The options dialog through its underlined letter, typed on the display's keyboard: the click on
    # the check box gave the main window the keyboard.
    Optionen) xdotool key alt+o ;;
    Info) xdotool mousemove --window "$main" $banner click 1 ;;
  esac
  [ -n "$(window_of "$dialog")" ] || give_up "the dialog did not appear" "" || return 1
  "$close_request" "$main" || give_up "the close request could not be sent" "" || return 1
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && { give_up "still running ten seconds after the close request" ""; return 1; }
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || give_up "ended with status $status" "$config/out.txt" || return 1
  grep -qx '"chkComplex_Checked"="TRUE"' "$config/Kestrova/Quillmere.reg" 2>/dev/null ||
    give_up "the ticked box was not saved" "" || return 1
}

failed=0
for dialog in "Ordner und Dateien" Optionen Info; do
  ended=0
  for n in $(seq 1 "$tries"); do
    try && ended=$((ended + 1))
  done
  echo "$dialog open: the program ended $ended of $tries times"
  [ "$ended" = "$tries" ] || failed=1
done
exit $failed
