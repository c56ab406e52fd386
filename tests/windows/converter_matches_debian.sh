#!/usr/bin/env bash
# Checks that a Windows pdftohtml.exe, run under Wine, writes what Debian's /usr/bin/pdftohtml writes for
# the same PDF and switches: the same files, with the same names and contents, and the same console text.
# Allowed differences, and only these: line endings of the text output (.html, .xml and the console),
# where the Windows program writes CR LF; a CR before a line's end is removed there before comparing.
# Images must be identical byte for byte.
# Both converters run with the same relative arguments from a folder of their own, so no absolute path
# reaches the output. An already set WINEPREFIX is used as it is; otherwise a temporary one is made.
# usage: tests/windows/converter_matches_debian.sh EXE
set -euo pipefail

exe=${1:?usage: converter_matches_debian.sh EXE}
[ -f "$exe" ] || {
  echo "no such program: $exe" >&2
  exit 2
}
exe=$(realpath "$exe")
debian=/usr/bin/pdftohtml
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for program in "$debian" "$wine" "$wineserver" "$(command -v ps2pdf || echo ps2pdf)"; do
  [ -x "$program" ] || {
    echo "missing: $program" >&2
    exit 2
  }
done

# Wine maps non-ASCII file names only under a generated UTF-8 locale.
locale -a | grep -ix 'de_DE\.utf-\?8' >/dev/null || {
  echo "the locale de_DE.UTF-8 is not generated" >&2
  exit 2
}

tmp=$(mktemp -d)
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$tmp/wineprefix
  own_prefix=1
fi
cleanup() {
  if [ -n "$own_prefix" ]; then "$wineserver" -k 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export WINEDEBUG=-all LANG=de_DE.UTF-8
unset LC_ALL
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1

# --- The PDF: two pages of text with umlauts, a drawn figure and two images (one stored as JPEG, one
# compressed losslessly, so both ways of writing images are used), links both ways between the pages,
# a web link and an outline.
name="Bericht ä"
hex_image() { # width height components
  awk -v w="$1" -v h="$2" -v n="$3" 'BEGIN {
    for (y = 0; y < h; y++) { line = ""
      for (x = 0; x < w; x++)
        for (c = 0; c < n; c++) line = line sprintf("%02x", (x * 37 + y * 11 + c * 90) % 256)
      print line } }'
}
{
  cat <<'PS'
%!PS-Adobe-3.0
%%Pages: 2
/latin { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
  /Encoding ISOLatin1Encoding def currentdict end definefont pop } def
/Body /Helvetica latin
/Head /Times-Bold latin
[ /Title (Erster Teil) /Page 1 /View [/XYZ null null null] /OUT pdfmark
[ /Title (Zweiter Teil) /Page 2 /View [/XYZ null null null] /OUT pdfmark
%%Page: 1 1
/Head findfont 24 scalefont setfont 72 720 moveto (Erster Teil) show
/Body findfont 12 scalefont setfont
72 690 moveto (Gr\366\337e und Ma\337e der Fl\344chen, \344hnlich wie \374blich.) show
72 670 moveto (Weiter zum zweiten Teil) show
[ /Rect [70 665 220 682] /Border [0 0 1] /Page 2 /View [/XYZ null null null] /Subtype /Link /ANN pdfmark
gsave 0.2 0.5 0.8 setrgbcolor 72 420 moveto 200 0 rlineto 0 150 rlineto closepath fill
  0.9 0.3 0.1 setrgbcolor 4 setlinewidth 380 500 60 0 360 arc stroke grestore
gsave 72 250 translate 120 120 scale
  24 24 8 [24 0 0 -24 0 24] currentfile /ASCIIHexDecode filter false 3 colorimage
PS
  hex_image 24 24 3
  cat <<'PS'
>
grestore
gsave 300 250 translate 120 120 scale
  16 16 8 [16 0 0 -16 0 16] currentfile /ASCIIHexDecode filter image
PS
  hex_image 16 16 1
  cat <<'PS'
>
grestore
showpage
%%Page: 2 2
/Head findfont 24 scalefont setfont 72 720 moveto (Zweiter Teil) show
/Body findfont 12 scalefont setfont
72 690 moveto (Zur\374ck zum ersten Teil) show
[ /Rect [70 685 220 702] /Border [0 0 1] /Page 1 /View [/XYZ null null null] /Subtype /Link /ANN pdfmark
72 660 moveto (Mehr im Netz) show
[ /Rect [70 655 220 672] /Border [0 0 1] /Action << /Subtype /URI /URI (https://www.example.org/a?b=1&c=2) >>
  /Subtype /Link /ANN pdfmark
gsave 0 0.6 0 setrgbcolor 72 300 moveto 300 200 lineto 72 200 lineto closepath fill grestore
showpage
%%EOF
PS
} >"$tmp/source.ps"
ps2pdf -dMaxInlineImageSize=0 -dAutoFilterColorImages=false -dColorImageFilter=/DCTEncode \
  -dAutoFilterGrayImages=false -dGrayImageFilter=/FlateEncode "$tmp/source.ps" "$tmp/$name.pdf"

# --- Runs and comparison.
switch_sets=(
  "plain:"
  "complex:-c"
  "xml:-xml"
  "single-no-images:-s -i"
  "complex-single:-c -s"
)

convert() { # folder program...
  local folder=$1 status=0
  shift
  mkdir -p "$folder/run"
  cp "$tmp/$name.pdf" "$folder/run/"
  (cd "$folder/run" && "$@" "$name.pdf" "$name" >../stdout 2>../stderr) || status=$?
  echo "$status" >"$folder/status"
  rm "$folder/run/$name.pdf"
}

differences=0
differs() { # what
  echo "DIFFERS: $1" >&2
  differences=$((differences + 1))
}

compare() { # set
  local linux=$tmp/$1/linux windows=$tmp/$1/windows file
  if ! diff <(cd "$linux/run" && find . -type f | sort) <(cd "$windows/run" && find . -type f | sort) \
    >"$tmp/diff"; then
    differs "$1: the files written (< Debian, > Windows)"
    cat "$tmp/diff" >&2
  fi
  while IFS= read -r file; do
    [ -f "$windows/$file" ] || continue
    case $file in
    *.html | *.xml | stdout | stderr | status)
      if ! diff -u --label "debian/$file" --label "windows/$file" "$linux/$file" \
        <(sed 's/\r$//' "$windows/$file") >"$tmp/diff" 2>&1; then
        differs "$1: $file"
        head -n 60 "$tmp/diff" >&2
      fi
      ;;
    *)
      if ! cmp "$linux/$file" "$windows/$file" >"$tmp/diff" 2>&1; then
        differs "$1: $file"
        cat "$tmp/diff" >&2
        ls -l "$linux/$file" "$windows/$file" >&2
      fi
      ;;
    esac
  done < <(cd "$linux" && find . -type f | sed 's|^\./||' | sort)
}

for entry in "${switch_sets[@]}"; do
  set_name=${entry%%:*}
  read -r -a switches <<<"${entry#*:}"
  convert "$tmp/$set_name/linux" "$debian" "${switches[@]}"
  if [ "$(cat "$tmp/$set_name/linux/status")" != 0 ]; then
    cat "$tmp/$set_name/linux/stderr" >&2
    echo "$debian failed on the test PDF with ${entry#*:}" >&2
    exit 2
  fi
  convert "$tmp/$set_name/windows" "$wine" "$exe" "${switches[@]}"
  compare "$set_name"
done

if [ "$differences" -gt 0 ]; then
  echo "FAIL: $differences difference(s) between $exe and $debian" >&2
  exit 1
fi
echo "PASS: $exe writes what $debian writes (${#switch_sets[@]} switch sets)"
