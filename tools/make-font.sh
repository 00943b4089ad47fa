#!/bin/sh
# Writes resources/Fonts/NotoSansSC-Subset.otf: Noto Sans CJK SC cut down to
# printable ASCII and the few other glyphs the game shows (the level label
# "关卡 N" and the interface's symbols). Run it again after adding a glyph to
# EXTRA_TEXT; the result is committed, so a build never needs this tool.
#
# Needs Debian's fonts-noto-cjk and python3-fonttools:
#   apt-get install -y fonts-noto-cjk python3-fonttools
# Debian's own python3 is named on purpose: another python3 first on PATH
# (pyenv, a venv) usually lacks fontTools.
set -eu

SOURCE=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
# Face 2 of the collection is Simplified Chinese (0 JP, 1 KR, 2 SC, 3 TC, 4 HK).
FACE=2
EXTRA_TEXT='关卡'

here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/resources/Fonts/NotoSansSC-Subset.otf"

if [ ! -f "$SOURCE" ]; then
    echo "make-font: $SOURCE is missing; apt-get install -y fonts-noto-cjk" >&2
    exit 1
fi
if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    echo "make-font: fontTools is missing; apt-get install -y python3-fonttools" >&2
    exit 1
fi

mkdir -p "$(dirname "$out")"
/usr/bin/python3 -m fontTools.subset "$SOURCE" \
    --font-number="$FACE" \
    --unicodes=U+0020-007E \
    --text="$EXTRA_TEXT" \
    --layout-features='kern,liga' \
    --name-IDs='*' \
    --name-languages='*' \
    --output-file="$out"
echo "make-font: wrote $out ($(wc -c < "$out") bytes)"
