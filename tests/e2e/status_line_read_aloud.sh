#!/usr/bin/env bash
# The status line as a screen reader reads it: the real program on the display with its accessibility on,
# a press of three files through a converter that takes a moment each, and the status bar's text read over
# AT-SPI while the press goes and after it.
set -u
program=${1:?usage: status_line_read_aloud.sh PROGRAM}
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "no X display or session bus: run through scripts/test-session"
  exit 77
fi
python=/usr/bin/python3  # Debian's, which has the AT-SPI bindings
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "python3-pyatspi is missing: scripts/deps installs it"
  exit 1
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/Kestrova" "$work/pdfs"
for name in eins zwei drei; do : >"$work/pdfs/$name.pdf"; done
printf '#!/bin/sh\nsleep 1\n' >"$work/conv"
chmod +x "$work/conv"
cat >"$work/config/Kestrova/Quillmere.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere]
"chkPDFto_Checked"="TRUE"
"edtPDFto_Text"="$work/conv"

[HKEY_CURRENT_USER\\Software\\Kestrova\\Quillmere\\ListBox1_Items]
"Count"=dword:00000001
"Item0"="$work/pdfs/*.pdf"
EOF

XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" \
  >"$work/out.txt" 2>&1 &
pid=$!
main=
for _ in $(seq 1 200); do
  main=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quillmere$' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 0.05
done
if [ -z "$main" ]; then
  echo "no main window"; cat "$work/out.txt"; exit 1
fi

"$python" - "$pid" "$main" <<'EOF'
import subprocess, sys, time
import pyatspi

pid, window = int(sys.argv[1]), sys.argv[2]

def status_bar():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.get_process_id() != pid:
            continue
        found = pyatspi.findDescendant(app, lambda node: node.getRole() == pyatspi.ROLE_STATUS_BAR)
        if found is not None:
            return found
    return None

bar = None
deadline = time.time() + 20
while bar is None and time.time() < deadline:
    bar = status_bar()
    if bar is None:
        time.sleep(0.2)
if bar is None:
    sys.exit("no status bar among the program's accessible objects")

subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
subprocess.run(["xdotool", "key", "--window", window, "alt+k"], check=True)
heard = []
deadline = time.time() + 30
while time.time() < deadline:
    name = bar.name
    if not heard or heard[-1] != name:
        heard.append(name)
    if name.startswith("Fertig"):
        break
    time.sleep(0.05)
print("read:", heard)
expected = ["Datei 1 von 3: drei.pdf", "Datei 2 von 3: eins.pdf", "Datei 3 von 3: zwei.pdf",
            "Fertig: 3 Dateien umgewandelt"]
missing = [text for text in expected if text not in heard]
if missing:
    sys.exit("not read: %s" % missing)
if [heard.index(text) for text in expected] != sorted(heard.index(text) for text in expected):
    sys.exit("read out of order")
EOF
