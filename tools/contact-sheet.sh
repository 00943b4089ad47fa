#!/usr/bin/env bash
# Renders every level's first frame and its solved frame (the moment its
# solution replay wins) headless, and lays them out in one PNG grid for review:
# two pictures a level, level by level.
#
#   tools/contact-sheet.sh [OUT.png]      (default build/contact-sheet.png)
#
# Uses the release build (built if missing) and imagemagick's montage.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/contact-sheet.png}"
binary=build/release/inkloop
if [[ ! -x "$binary" ]]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target inkloop -j"${INKLOOP_JOBS:-3}"
fi
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

levels=$(ls resources/Levels | sed -n 's/^\([0-9]\+\)\.xml$/\1/p' | sort -n)
tiles=()
for level in $levels; do
    first="$frames/$level-a.png"
    solved="$frames/$level-b.png"
    "$binary" --resources resources --headless --level "$level" --max-seconds 0.1 \
        --screenshot "$first" --data-dir "$frames/data-$level" >/dev/null 2>&1 || true
    replay="tests/solutions/$level.replay"
    result="no solution"
    if [[ -f "$replay" ]]; then
        limit=$(sed -n 's/^# max-seconds: *//p' "$replay")
        line=$("$binary" --resources resources --headless --level "$level" --replay "$replay" \
            --max-seconds "${limit:-30}" --screenshot "$solved" --data-dir "$frames/data-$level" 2>/dev/null || true)
        result=$(sed -n 's/.*"result":"\([a-z]*\)".*"ink_used":\([0-9]*\).*/\1, ink \2/p' <<<"$line")
    fi
    [[ -f "$solved" ]] || convert -size 1080x1920 xc:gray80 "$solved"
    tiles+=(-label "$level" "$first" -label "$level: $result" "$solved")
done
mkdir -p "$(dirname "$out")"
montage "${tiles[@]}" -tile 10x -geometry 216x384+6+6 -font resources/Fonts/NotoSansSC-Subset.otf -pointsize 18 -background white "$out"
echo "$out"
