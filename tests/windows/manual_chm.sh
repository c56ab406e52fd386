#!/usr/bin/env bash
# The Windows manual: Quillmere.chm holds every page, stylesheet and picture of the Windows pages it is
# compiled from, made for the Help viewer's engine (pages in Windows-1252 asking for its newest mode, no CSS
# custom properties, SVG 1.1 links), and its contents name every page; no page links to a page, anchor or
# picture that the manual lacks.
#   manual_chm.sh CHM PAGES
set -euo pipefail

chm=${1:?usage: manual_chm.sh CHM PAGES}
pages=${2:?usage: manual_chm.sh CHM PAGES}
command -v chmls >/dev/null || {
  echo "missing: chmls (Debian package fp-utils-3.2.2)" >&2
  exit 2
}
[ -f "$chm" ] || {
  echo "no such help file: $chm" >&2
  exit 2
}
[ -f "$pages/Quillmere.html" ] || {
  echo "no Windows manual in $pages" >&2
  exit 2
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmls -n list "$chm" 2>/dev/null >"$tmp/listed" || fail "chmls cannot list $chm"
chmls extractall "$chm" "$tmp/in" >/dev/null 2>&1 || fail "chmls cannot unpack $chm"
touch "$tmp/in/Quillmere.hhc"

cd "$pages"
files=(Quillmere.html hilfe/*)
[ "${#files[@]}" -gt 10 ] || fail "only ${files[*]} in $pages"
for file in "${files[@]}"; do
  if ! grep -qxF "/$file" "$tmp/listed" || [ ! -f "$tmp/in/$file" ]; then
    fail "$file is not in $chm"
    continue
  fi
  case $file in
  *.html)
    grep -qF "value=\"$file\"" "$tmp/in/Quillmere.hhc" || fail "$file is not in the contents of $chm"
    if ! grep -q '<meta charset="windows-1252">' "$tmp/in/$file" ||
      ! grep -q 'X-UA-Compatible" content="IE=edge"' "$tmp/in/$file"; then
      fail "$file in $chm is not made for the Help viewer"
    fi
    ;;
  *.css) ! grep -q 'var(--' "$tmp/in/$file" || fail "$file in $chm uses CSS custom properties" ;;
  *.svg) ! grep -q '<use href=' "$tmp/in/$file" || fail "$file in $chm links without xlink:href" ;;
  esac
done

links=0
for page in Quillmere.html hilfe/*.html; do
  folder=$(dirname "$page")
  while IFS= read -r target; do
    case $target in *:*) continue ;; esac # an address, not a file of the manual
    file=${target%%#*}
    path=$page
    [ -z "$file" ] || path=$folder/$file
    if [ ! -f "$path" ]; then
      fail "$page: $target does not exist"
    elif [ "$file" != "$target" ] && ! grep -qF "id=\"${target#*#}\"" "$path"; then
      fail "$page: no anchor $target"
    fi
    links=$((links + 1))
  done < <(grep -o '\b\(href\|src\)="[^"]*"' "$page" | sed 's/^[a-z]*="//; s/"$//')
done
[ "$links" -gt 50 ] || fail "only $links links and pictures in the pages"

if [ "$failures" -gt 0 ]; then
  echo "FAIL: $failures fault(s) in the Windows manual" >&2
  exit 1
fi
echo "PASS: $chm holds the ${#files[@]} files of the Windows manual, whose $links links all resolve"
