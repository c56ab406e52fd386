#!/usr/bin/env bash
# The setup program under Wine, in a prefix of its own: it installs silently, the program and its tools,
# manual, Start-menu entry and "Apps" entry are in place; the program started through the Start menu
# converts and opens its manual (the Win32Installed test); an upgrade keeps the user's settings; the
# uninstaller removes every installed file and leaves the user's settings.
#   installer_test.sh SETUP.exe TEST_PROGRAM.exe
set -euo pipefail
setup=${1:?usage: installer_test.sh SETUP.exe TEST_PROGRAM.exe}
tests=${2:?usage: installer_test.sh SETUP.exe TEST_PROGRAM.exe}
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$setup" ] || { echo "no setup program at $setup (scripts/package-windows makes it)" >&2; exit 1; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/qm-wine-setup-XXXXXX")
export WINEPREFIX=$prefix
trap '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null; rm -rf "$prefix"' EXIT
wine() { "$root/scripts/wine-run" "$@"; }
fail() {
  echo "installer test: $*" >&2
  exit 1
}
wine --init

wine "$setup" /S || fail "the setup ended with status $?"
/usr/lib/wine/wineserver -w
program="$prefix/drive_c/Program Files/Quillmere"
installed=(quillmere.exe Quillmere.chm uninstall.exe pdftohtml/pdftohtml.exe gs/gs7.07/bin/GSWIN32C.EXE
  gs/gs7.07/lib gs/fonts)
for file in "${installed[@]}"; do
  [ -e "$program/$file" ] || fail "$file is not installed"
done
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
apps='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere'
entry=$(wine reg query "$apps" 2>/dev/null | tr -d '\r') || fail "no entry in Apps"
for value in DisplayName DisplayVersion Publisher DisplayIcon UninstallString; do
  grep -q "$value" <<<"$entry" || fail "the Apps entry has no $value"
done
grep -q 'Publisher.*Kestrova' <<<"$entry" || fail "the Apps entry names another publisher"

QM_INSTALLED_SHORTCUT='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quillmere.lnk' \
  wine "$tests" --gtest_filter='Win32Installed.*' || fail "the installed program did not convert or help"
wine reg query 'HKCU\Software\Kestrova\Quillmere' >/dev/null 2>&1 || fail "the program kept no settings"
settings=$(wine reg query 'HKCU\Software\Kestrova\Quillmere' /s | tr -d '\r')

# An upgrade (the same setup over the installed program) keeps the user's settings as they were.
wine "$setup" /S || fail "the setup over the installed program ended with status $?"
/usr/lib/wine/wineserver -w
[ -e "$program/quillmere.exe" ] || fail "the upgrade lost the program"
[ "$(wine reg query 'HKCU\Software\Kestrova\Quillmere' /s | tr -d '\r')" = "$settings" ] ||
  fail "the upgrade changed the user's settings"

wine "$program/uninstall.exe" /S || fail "the uninstaller ended with status $?"
/usr/lib/wine/wineserver -w
for _ in $(seq 50); do [ -e "$program/uninstall.exe" ] || break; sleep 0.2; done
[ ! -e "$program" ] || fail "left behind: $(cd "$program" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
wine reg query "$apps" >/dev/null 2>&1 && fail "the Apps entry is still there"
wine reg query 'HKCU\Software\Kestrova\Quillmere' >/dev/null 2>&1 || fail "the user's settings went with it"
echo "installer test: passed"
