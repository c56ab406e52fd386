#!/usr/bin/env bash
# Checks with xmllint that every XML file the Windows end-to-end tests left below DIR is well-formed.
#   xml_parses.sh DIR
set -euo pipefail
dir=${1:?usage: xml_parses.sh DIR}
count=0
while IFS= read -r -d '' xml; do
  xmllint --noout "$xml"
  count=$((count + 1))
done < <(find "$dir" -name '*.xml' -print0)
[ "$count" -gt 0 ] || {
  echo "no XML files below $dir" >&2
  exit 1
}
echo "$count XML files parse"
