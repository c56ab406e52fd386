#!/usr/bin/env bash
# Runs a Windows test program in a Wine prefix of its own whose display is set to 144 DPI, so that the
# windows' scaling is seen; the test run's own prefix stays at 96 for the tests beside it.
#   at_dpi.sh program.exe [arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/qm-wine-dpi-XXXXXX")
export WINEPREFIX=$prefix
trap '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null; rm -rf "$prefix"' EXIT
"$root/scripts/wine-run" --init
"$root/scripts/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
"$root/scripts/wine-run" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
"$root/scripts/wine-run" "$@"
