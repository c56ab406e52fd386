#!/usr/bin/env bash
# Runs a Windows test program in a Wine prefix of its own, for a test that ends the Wine session: the test
# run's own prefix, and the programs of the tests beside it, stay untouched.
#   in_own_prefix.sh program.exe [arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/qm-wine-own-XXXXXX")
export WINEPREFIX=$prefix QM_OWN_PREFIX=1
trap '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null; rm -rf "$prefix"' EXIT
"$root/scripts/wine-run" --init
"$root/scripts/wine-run" "$@"
