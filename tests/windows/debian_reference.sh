#!/usr/bin/env bash
# Makes the PDF of the Windows end-to-end test in DIR/source and Debian's converter's output of it in
# DIR/expected, converted in place as the program converts beside the PDF: in the PDF's folder, with the
# PDF's whole path and the output's plain name.
#   debian_reference.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
rm -rf "$dir"
mkdir -p "$dir/source" "$dir/expected"
cat > "$dir/doc.ps" <<'PS'
%!PS
/Helvetica findfont 14 scalefont setfont
72 700 moveto (Erste Seite mit Text.) show
72 680 moveto (Zweite Zeile.) show
newpath 100 400 moveto 300 400 lineto 200 550 lineto closepath 0.2 0.5 0.8 setrgbcolor fill
showpage
/Helvetica findfont 12 scalefont setfont
72 700 moveto (Zweite Seite.) show
showpage
PS
pdf="$dir/source/Bericht ä.pdf"
ps2pdf "$dir/doc.ps" "$pdf"
(cd "$dir/source" && /usr/bin/pdftohtml "$pdf" "Bericht ä.HTML") > "$dir/expected.log"
find "$dir/source" -type f ! -name '*.pdf' -exec mv {} "$dir/expected/" \;
