#!/usr/bin/env bash
# The setup program under Wine, in a prefix of its own: it installs silently, the program and its tools,
# manual, Start-menu entry and "Apps" entry (with its size) are in place, and the program names its version;
# the program started through the Start menu converts and opens its manual (the Win32Installed test); an
# upgrade keeps the user's settings; the setup's pages, clicked through, show the licence and start the
# program through the shell (Win32Setup); the uninstaller removes every installed file and leaves the
# user's settings; nothing is left in the temporary folders.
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
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# What the temporary folders hold before the setup's first start.
temporary() {
  (cd "$prefix/drive_c" && find users/*/Temp windows/temp -mindepth 1 2>/dev/null | sort)
}
temporary_before=$(temporary)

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
# The size "Apps" shows, in KiB: near what the installed files take.
size=$(sed -n 's/.*EstimatedSize[[:space:]]*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' <<<"$entry")
[ -n "$size" ] || fail "the Apps entry has no EstimatedSize"
size=$((16#$size))
taken=$(($(du -s --apparent-size --block-size=1 "$program" | cut -f1) / 1024))
if [ "$size" -lt $((taken * 9 / 10)) ] || [ "$size" -gt $((taken * 11 / 10)) ]; then
  fail "the Apps entry's size is $size KiB, the installed files take $taken KiB"
fi
QM_INSTALLED_PROGRAM='C:\Program Files\Quillmere\quillmere.exe' \
  wine "$tests" --gtest_filter='Win32VersionInfo.*' || fail "the installed program's version resource"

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

# The setup once more, its pages clicked through as a user does.
QM_SETUP_PROGRAM=$(windows_path "$(realpath "$setup")") \
  QM_SETUP_LICENCE=$(windows_path "$root/packaging/windows/lizenz.txt") \
  wine "$tests" --gtest_filter='Win32Setup.*' || fail "the setup's pages"
/usr/lib/wine/wineserver -w
left=$(comm -13 <(printf '%s\n' "$temporary_before") <(temporary))
[ -z "$left" ] || fail "the setup left in the temporary folders: $(head -5 <<<"$left" | tr '\n' ' ')"

wine "$program/uninstall.exe" /S || fail "the uninstaller ended with status $?"
/usr/lib/wine/wineserver -w
for _ in $(seq 50); do [ -e "$program/uninstall.exe" ] || break; sleep 0.2; done
[ ! -e "$program" ] || fail "left behind: $(cd "$program" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
wine reg query "$apps" >/dev/null 2>&1 && fail "the Apps entry is still there"
wine reg query 'HKCU\Software\Kestrova\Quillmere' >/dev/null 2>&1 || fail "the user's settings went with it"
# The uninstaller runs from a copy of itself in a folder of its own, as every NSIS uninstaller does: the copy
# goes at its end, the folder it runs from stays, empty. Nothing else is left.
left=$(comm -13 <(printf '%s\n' "$temporary_before") <(temporary))
while read -r entry; do
  [ -z "$entry" ] || { [[ $(basename "$entry") == '~nsu'*.tmp ]] && [ -d "$prefix/drive_c/$entry" ] &&
    [ -z "$(ls -A "$prefix/drive_c/$entry")" ]; } ||
    fail "the uninstaller left in the temporary folders: $entry"
done <<<"$left"
echo "installer test: passed"
