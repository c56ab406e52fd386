#!/usr/bin/env bash
# The package's maintainer scripts on an installed tree, as dpkg runs them with DPKG_ROOT: postinst lays
# the tool folders out, prerm takes them away for an upgrade, a removal or a deconfiguration, and when
# dpkg rolls that back, postinst's abort-* lays them out again.
#   maintainer_scripts.sh BUILD_DIR SCRIPT_DIR
set -u
build=${1:?usage: maintainer_scripts.sh BUILD_DIR SCRIPT_DIR}
scripts=${2:?usage: maintainer_scripts.sh BUILD_DIR SCRIPT_DIR}
if ! command -v pdftohtml >/dev/null || ! command -v gs >/dev/null; then
  echo "no pdftohtml or gs to link to"
  exit 77
fi
fail() { echo "FAILED: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As the package stages it: the tool folders are left to postinst.
QM_SKIP_TOOL_FOLDERS=1 DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
program=$work/root/usr/lib/quillmere
links="pdftohtml/pdftohtml gs/gs7.07/bin/gs gs/gs7.07/lib gs/fonts"

run() { # script arguments...
  local script=$1; shift
  DPKG_ROOT=$work/root "$scripts/$script" "$@" || fail "$script $* ended with $?"
}
laid_out() { # what happened before
  for link in $links; do
    if [ ! -L "$program/$link" ] || [ ! -e "$program/$link" ]; then
      fail "after $1: tool folder $link is no working link"
    fi
  done
}
gone() { # what happened before
  for folder in pdftohtml gs; do
    if [ -e "$program/$folder" ] || [ -L "$program/$folder" ]; then
      fail "after $1: $folder is still there"
    fi
  done
}

gone "the staged installation"
run postinst configure ""
laid_out "postinst configure"
for pair in "upgrade 9.9|abort-upgrade 9.9" "remove|abort-remove" \
  "deconfigure in-favour other 1.0|abort-deconfigure in-favour other 1.0"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run prerm ${pair%|*}
  gone "prerm ${pair%|*}"
  # shellcheck disable=SC2086
  run postinst ${pair#*|}
  laid_out "prerm ${pair%|*}, postinst ${pair#*|}"
done
run prerm remove
gone "prerm remove"
echo "tool folders laid out, taken away and laid out again for every rollback"
