#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary DESTDIR (prefix /usr) lays out the program,
# its tool-folder links, the manual, the bin/ link, the desktop entry, the icons and the metainfo; the
# program started through bin/quillmere on the test display with no settings at all converts a PDF with
# the default tool folders, driven through its own windows, and "Hilfe" opens the manual beside the real
# program.
#   installed_program.sh BUILD_DIR
set -u
build=${1:?usage: installed_program.sh BUILD_DIR}
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run through scripts/test-session"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
root=$work/root/usr
program=$root/lib/quillmere

[ "$(readlink "$root/bin/quillmere")" = ../lib/quillmere/quillmere ] || fail "bin/quillmere is no relative link"
[ -x "$program/quillmere" ] || fail "no program in lib/quillmere"
for link in pdftohtml/pdftohtml gs/gs7.07/bin/gs gs/gs7.07/lib gs/fonts; do
  [ -L "$program/$link" ] && [ -e "$program/$link" ] || fail "tool folder $link is no working link"
done
[ -f "$program/Quillmere.html" ] && [ -f "$program/hilfe/stil.css" ] && [ -f "$program/hilfe/hauptfenster.png" ] ||
  fail "the manual is not beside the program"
! grep -rqE '<!--/?(linux|windows)-->' "$program/Quillmere.html" "$program/hilfe" ||
  fail "the installed manual is not the one written for Linux: it still holds the systems' marks"
for size in 16 24 32 48 64 128; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/org.kestrova.Quillmere.png" ] || fail "no ${size}px icon"
done
desktop-file-validate "$root/share/applications/org.kestrova.Quillmere.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/org.kestrova.Quillmere.metainfo.xml" || fail "metainfo"

# A PDF to convert, and a stand-in for the desktop's opener that notes what it was asked to open.
mkdir -p "$work/docs" "$work/bin" "$work/config" "$work/home"
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$work/docs/brief.pdf" \
  -c "/Helvetica findfont 14 scalefont setfont 72 700 moveto (Hallo Welt) show showpage" || fail "no PDF made"
printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

PATH=$work/bin:$PATH HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CURRENT_DESKTOP= \
  QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$root/bin/quillmere" >"$work/out.txt" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Quillmere$' | head -n 1) || { cat "$work/out.txt"; fail "no main window"; }

click() { # x y within the main window
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
waitfor() { # seconds test...
  local seconds=$1; shift
  for _ in $(seq 1 $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# "Hinzufügen", then the path typed into the add-entry dialog and Enter.
click 604 105
dialog=$(timeout 10 xdotool search --sync --name '^Ordner und Dateien$' | head -n 1) || fail "no add-entry dialog"
xdotool mousemove --window "$dialog" 110 48 click 1
xdotool type --delay 10 "$work/docs/brief.pdf"
xdotool key Return
sleep 0.5
# "Konvertieren"; the default tool folders beside the installed program convert the PDF.
click 605 239
waitfor 30 test -f "$work/docs/brief.html" || { cat "$work/out.txt"; fail "the PDF was not converted"; }
# "Hilfe" opens the manual beside the real program, found through the bin/ link.
click 629 423
waitfor 10 test -f "$work/opened" || fail "Hilfe opened nothing"
grep -q "file://$program/Quillmere.html" "$work/opened" || { cat "$work/opened"; fail "Hilfe opened another file"; }
echo "installed, started through bin/quillmere, converted, manual found"
